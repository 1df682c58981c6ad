// The plugin object: the parameter with every flag, the saved state, names
// and the editor commands.
#include <array>
#include <cstring>
#include <random>

#include "PlugFixture.h"
#include "WorkedNumbers.h"
#include "host/MemoryStream.h"
#include "sdk/Extra.h"

namespace {

using ParameterTest = PlugTest;

// The tag is handed over at creation and has to come back in the host calls recorded for the
// instance.
constexpr int32_t kTag = 11;

class HandleParamTest : public PlugTest, public ::testing::WithParamInterface<worked::TRequest> {};

// Runs one row of worked::kRequests: a starting state, one HandleParam call, then checks of the
// answer, the stored value, the bar and the calls the host received.
TEST_P(HandleParamTest, DoesWhatItsFlagsSay) {
    const worked::TRequest& c = GetParam();
    TTestPlug* plug = Make(host_, kTag);
    // The bar is moved through the plugin, then the stored value is written straight into the
    // array, so a row can start with the two apart. The recorded calls are cleared last, so
    // nothing sent while preparing counts as the row's.
    plug->HandleParam(0, c.barBefore, PF_SetControl);
    plug->ParamValues[0] = c.storedBefore;
    host_.ClearCalls();
    EXPECT_EQ(plug->HandleParam(0, c.value, c.flags), c.result) << c.what;
    EXPECT_EQ(plug->ParamValues[0], c.stored) << c.what;
    EXPECT_EQ(plug->Editor()->ControllerBar->Position(), c.bar) << c.what;
    // Comparing the lists as text makes the number and the order of the calls count, and a failure
    // prints them line by line.
    EXPECT_EQ(Transcript(host_.Calls()), Transcript(worked::Tagged(kTag, c.sent))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Flags, HandleParamTest, ::testing::ValuesIn(worked::kRequests), [](const auto& info) {
    std::string name = info.param.what;
    // GoogleTest takes only letters, digits and underscores in a parameter's name, and the names
    // must be unique. "a-b" and "a b" would both become "a_b", so two descriptions must differ in
    // more than punctuation. The cast is needed because isalnum is undefined for a negative char.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The range 0 to 65500 has 65501 positions, so a position becomes position * 65536 / 65501. 32750
// gives about 32767.4997 and goes down to 32767, 32768 gives about 32785.51 and goes up to 32786,
// and the top position gives about 65534.9995, hence 65535.
TEST_F(ParameterTest, ControllerValuesRoundToTheNearestStep) {
    const struct {
        int32_t position, expected;
    } cases[] = {{0, 0}, {1, 1}, {500, 500}, {32750, 32767}, {32768, 32786}, {65499, 65534}, {65500, 65535}};
    for (const auto& c : cases) EXPECT_EQ(ControllerValue(c.position, 0, 65500), c.expected) << c.position;
    // 65536 / 131072 is an exact half: it goes to the even neighbour.
    EXPECT_EQ(ControllerValue(1, 0, 131071), 0);
    // 3 * 65536 / 131072 is 1.5, a half that goes up to 2, where the 0.5 above went down to 0.
    // Rounding halves always up or always down would fail one of the two.
    EXPECT_EQ(ControllerValue(3, 0, 131071), 2);
    EXPECT_EQ(ControllerValue(INT32_MAX, 0, 0), INT32_MIN) << "beyond 32 bits, as the processor converts";
}

// Whether cv is value * 65536 / span rounded to the nearest, half to even,
// told by cross-multiplying: exact in 64 bits for every 32-bit input.
bool IsNearestStep(int32_t value, int32_t min, int32_t max, int32_t cv) {
    // The differences wrap to 32 bits in unsigned arithmetic, where signed overflow would be
    // undefined, and are widened afterwards. With a minimum of -1, the value INT32_MAX therefore
    // counts as INT32_MIN.
    const int64_t n = int64_t(int32_t(uint32_t(value) - uint32_t(min))) * 65536;
    const int64_t d = int32_t(uint32_t(max) - uint32_t(min) + 1u);
    const int64_t off = n - int64_t(cv) * d;
    // |off| / |d| is the distance of cv from the true quotient, so doubling |off| compares it with
    // a half without dividing. n stays within 2^47 and cv * d within 2^62, so the doubled value
    // fits in unsigned 64 bits but could overflow signed ones. The absolute values are for spans
    // that wrapped to a negative number.
    const uint64_t twiceOff = 2 * uint64_t(off < 0 ? -off : off), size = uint64_t(d < 0 ? -d : d);
    return twiceOff < size || (twiceOff == size && cv % 2 == 0);
}

// No 32-bit value is the nearest step: the quotient lies beyond the range.
bool BeyondThirtyTwoBits(int32_t value, int32_t min, int32_t max) {
    const int32_t span = int32_t(uint32_t(max) - uint32_t(min) + 1u);
    // INT32_MIN to INT32_MAX holds 2^32 positions, which wraps to 0, as does a maximum one below
    // the minimum. There is nothing to divide by then. Callers ask this function first, which also
    // keeps a zero span away from IsNearestStep.
    if (span == 0) return true;
    const long double q = (long double)int32_t(uint32_t(value) - uint32_t(min)) * 65536 / span;
    // The limits lie half a step outside the 32-bit range. 2147483647.5 would round to the even
    // 2147483648, which does not fit. -2147483648.5 would round to INT32_MIN, which is the answer
    // expected for this case anyway.
    return q <= -2147483648.5L || q >= 2147483647.5L;
}

TEST_F(ParameterTest, ControllerValuesAreExactForEveryInput) {
    const int32_t edges[] = {INT32_MIN, INT32_MIN + 1, -65537, -65536, -32768, -1, 0,          1,
                             2,         32767,         32768,  65499,  65500,  65501, 65535, 65536,
                             65537,     131071,        131072, 1 << 30, INT32_MAX - 1, INT32_MAX};
    std::vector<std::array<int32_t, 3>> inputs;
    // The 22 edges in three places give 10648 triples, among them ranges whose maximum lies below
    // their minimum.
    for (int32_t v : edges)
        for (int32_t lo : edges)
            for (int32_t hi : edges) inputs.push_back({v, lo, hi});
    // The seed is fixed, so a failing input turns up again on the next run.
    std::mt19937 random(20261231);
    auto anyWord = [&] { return int32_t(random()); };
    // Shifts the base by -65536 to 65536. The sum is unsigned so that a base close to either
    // 32-bit limit wraps instead of overflowing.
    auto near = [&](int32_t base) { return int32_t(uint32_t(base) + uint32_t(int32_t(random() % 131073) - 65536)); };
    // Each round adds three kinds of input: three unrelated words, a value near a range of 1 to
    // 140000 positions, and a value against the bar's own range. With the edges that makes 1210648
    // inputs.
    for (int i = 0; i < 400000; ++i) {
        inputs.push_back({anyWord(), anyWord(), anyWord()});
        const int32_t lo = near(0);
        inputs.push_back({near(lo), lo, int32_t(uint32_t(lo) + random() % 140000)});
        inputs.push_back({near(anyWord()), 0, 65500});
    }
    int wrong = 0;
    for (const auto& [v, lo, hi] : inputs) {
        const int32_t cv = ControllerValue(v, lo, hi);
        const bool exact = BeyondThirtyTwoBits(v, lo, hi) ? cv == INT32_MIN : IsNearestStep(v, lo, hi, cv);
        // Only the first five failures are printed in full, and the total is checked after the
        // loop.
        if (!exact && ++wrong <= 5) ADD_FAILURE() << "ControllerValue(" << v << ", " << lo << ", " << hi << ") = " << cv;
    }
    EXPECT_EQ(wrong, 0) << "of " << inputs.size();
}

// The way back may lose one position but may not gain one: 32750 becomes 32767, which may return
// as 32750 or 32749.
TEST_F(ParameterTest, AControllerValueComesBackThroughTheFullScaleAsItsPositionOrTheOneBelow) {
    for (int32_t position : {0, 1, 2, 500, 32750, 32768, 65499, 65500}) {
        const int32_t back = FullRangeToControl(ControllerValue(position, 0, 65500), 0, 65500);
        EXPECT_TRUE(back == position || back == position - 1) << position << " came back as " << back;
    }
}

// A move by PF_SetControl alone must not reach the host as if a user had dragged the bar. Asking
// for 500 changes nothing and 600 is a real move, so Updating must end up clear after both kinds.
TEST_F(ParameterTest, MovingTheBarQuietlyFiresNoEchoAndClearsUpdating) {
    TTestPlug* plug = Make(host_, kTag);
    host_.ClearCalls();
    plug->HandleParam(0, 500, PF_SetControl);  // where it already is
    plug->HandleParam(0, 600, PF_SetControl);
    EXPECT_CALLS(host_);
    EXPECT_EQ(plug->Editor()->ControllerBar->Position(), 600);
    EXPECT_FALSE(plug->Editor()->Updating);
}

TEST_F(ParameterTest, AnIndexOutsideTheParametersChangesNothing) {
    TTestPlug* plug = Make(host_, kTag);
    host_.ClearCalls();
    // Index 0 is the one parameter, so 1 is the first index past the end. The value passed in is
    // handed back as the answer.
    for (int32_t index : {1, -1, INT32_MAX, INT32_MIN})
        EXPECT_EQ(plug->HandleParam(index, 99, PF_SetValue | PF_SetControl | PF_ShowHint), 99);
    EXPECT_EQ(plug->ParamValues[0], 500);
    EXPECT_CALLS(host_);
}

TEST_F(ParameterTest, NamesAreTheControllersAndThePlugins) {
    TTestPlug* plug = Make(host_, kTag);
    const struct {
        int32_t section, index;
        const char* name;
    } cases[] = {{NS_Param, 0, "^b^aController"}, {NS_DisplayName, 0, "Zantrel LFO IC"}, {NS_DisplayName, 1, ""},
                 {3, 0, ""},  {NS_Param, 1, ""}, {NS_Param, -1, ""}};
    host_.ClearCalls();
    for (const auto& c : cases) {
        char buffer[64];
        // The old text shows that an empty name is really written: a QueryName that left the
        // buffer alone would fail the rows expecting "".
        std::strcpy(buffer, "left over");
        plug->QueryName(c.section, c.index, 12345, buffer);
        EXPECT_STREQ(buffer, c.name) << c.section << "/" << c.index;
    }
    EXPECT_CALLS(host_);
}

TEST_F(ParameterTest, SavedStateIsTheValueAsFourLittleEndianBytes) {
    TTestPlug* plug = Make(host_, kTag);
    plug->HandleParam(0, 0x01020304, PF_SetValue);
    TMemoryStream stream;
    plug->PersistState(&stream, 1);
    EXPECT_EQ(stream.Bytes, (std::vector<uint8_t>{4, 3, 2, 1}));
    // The value goes out in a single transfer, and the stream is given no place to report how many
    // bytes it took.
    ASSERT_EQ(stream.Transfers().size(), 1u);
    EXPECT_EQ(stream.Transfers()[0].count, 4u);
    EXPECT_TRUE(stream.Transfers()[0].nullCountPointer);
}

TEST_F(ParameterTest, RestoringReappliesTheValueWithOneControllerValueAndNoEcho) {
    TTestPlug* plug = Make(host_, kTag);
    // 70000 and -5 lie outside the bar's range. They are saved and restored as they are, and the
    // controller value is worked out from them unclamped (70000 gives 70037), while the bar stops
    // at 65500 and 0.
    for (int32_t saved : {32750, 70000, -5}) {
        TMemoryStream stream;
        plug->HandleParam(0, saved, PF_SetValue | PF_NoControllerOut);
        plug->PersistState(&stream, 1);
        // Puts another value in the parameter and the bar, so that the checks below can pass only
        // if the restore brings the saved one back.
        plug->HandleParam(0, 1, PF_SetValue | PF_SetControl);
        // Back to the first byte, so that the restore reads what the save wrote.
        stream.Position = 0;
        host_.ClearCalls();
        plug->PersistState(&stream, 0);
        EXPECT_EQ(plug->ParamValues[0], saved);
        EXPECT_EQ(plug->Editor()->ControllerBar->Position(), std::clamp(saved, 0, 65500));
        EXPECT_CALLS(host_, ControllerOut(kTag, ControllerValue(saved, 0, 65500)));
    }
}

TEST_F(ParameterTest, AShortOrFailedReadKeepsTheStoredValueAndStillReappliesIt) {
    TTestPlug* plug = Make(host_, kTag);
    plug->HandleParam(0, 32750, PF_SetValue);
    TMemoryStream shortStream({0xFF, 0xFF, 0xFF, 0xFF});
    // Two bytes of the four arrive. 32750 is 0x7FEE, so reading straight into the stored value
    // would leave 0xFFFF, 65535, instead of the old value.
    shortStream.ReadLimit = 2;
    TMemoryStream failing({0xFF, 0xFF, 0xFF, 0xFF});
    failing.FailReads = true;
    TMemoryStream empty;
    for (TMemoryStream* stream : {&shortStream, &failing, &empty}) {
        host_.ClearCalls();
        plug->PersistState(stream, 0);
        EXPECT_EQ(plug->ParamValues[0], 32750);
        EXPECT_CALLS(host_, ControllerOut(kTag, 32767));
    }
    // All four bytes were reported as delivered and the value was still kept, so the failure
    // itself has to be honoured, not just the number of bytes.
    EXPECT_EQ(failing.Transfers().at(0).transferred, 4u) << "the failing read said it delivered the whole block";
}

TEST_F(ParameterTest, ShowEditorParentsShowsHidesAndReportsTheWindow) {
    TTestPlug* plug = Make(host_, kTag);
    TForm& editor = *plug->EditorForm;
    EXPECT_EQ(plug->EditorWindow, 0u);
    EXPECT_FALSE(editor.Visible());

    const TWindowHandle first = headless::CreateHostWindow();
    const TWindowHandle second = headless::CreateHostWindow();
    EXPECT_EQ(plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(first)), 0);
    // The handle is read from EditorWindow after the command, because the command's answer is 0
    // and does not carry it.
    const TWindowHandle shown = plug->EditorWindow;
    EXPECT_NE(shown, 0u);
    EXPECT_EQ(headless::ParentOf(shown), first);
    EXPECT_TRUE(headless::IsWindowShown(shown));

    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(second));
    EXPECT_EQ(plug->EditorWindow, shown) << "a window to another re-parents in place";
    EXPECT_EQ(headless::ParentOf(shown), second);

    plug->HostCommand(CMD_ShowEditor, 0, 0);
    // The handle has to be fetched again here: a host that kept the old one would hold a window
    // that has been replaced.
    const TWindowHandle hidden = plug->EditorWindow;
    EXPECT_NE(hidden, shown) << "losing the parent re-creates the window";
    EXPECT_EQ(headless::ParentOf(hidden), 0u);
    EXPECT_FALSE(headless::IsWindowShown(hidden));

    // Hiding an editor that is already hidden keeps its window, unlike the step from shown to
    // hidden.
    plug->HostCommand(CMD_ShowEditor, 0, 0);
    EXPECT_EQ(plug->EditorWindow, hidden);
    EXPECT_EQ(plug->HostCommand(1, 0, static_cast<int32_t>(first)), 0);
    EXPECT_EQ(plug->EditorWindow, hidden) << "other commands do nothing";
}

TEST_F(ParameterTest, TheEditorComesBackAfterTheHostDestroysItsWindow) {
    TTestPlug* plug = Make(host_, kTag);
    const TWindowHandle host = headless::CreateHostWindow();
    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(host));
    // The reference is taken while the window is alive and used after it is gone: the control
    // object outlives its window.
    TTrackBar& bar = *plug->Editor()->ControllerBar;
    headless::DestroyHostWindow(host);
    EXPECT_EQ(plug->EditorWindow, 0u) << "the dead window is not left for the host";
    EXPECT_FALSE(plug->EditorForm->HandleAllocated());
    EXPECT_FALSE(bar.HandleAllocated());
    EXPECT_EQ(headless::LiveWindowCount(), 0);

    // With no window to move, the position is kept in the control and shows up in the window made
    // by the next CMD_ShowEditor.
    plug->HandleParam(0, 40000, PF_SetValue | PF_SetControl);  // touches no dead window
    const TWindowHandle again = headless::CreateHostWindow();
    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(again));
    EXPECT_EQ(headless::ParentOf(plug->EditorWindow), again);
    EXPECT_TRUE(bar.HandleAllocated());
    EXPECT_EQ(bar.Position(), 40000);
}

TEST_F(ParameterTest, AParentThatIsNoWindowLeavesTheEditorHiddenWithoutParent) {
    TTestPlug* plug = Make(host_, kTag);
    // The number passed as the parent belongs to no window.
    plug->HostCommand(CMD_ShowEditor, 0, 0x0BADF00D);
    EXPECT_FALSE(plug->EditorForm->Visible());
    EXPECT_EQ(headless::ParentOf(plug->EditorWindow), 0u);
}

// The system refuses a window inside the editor as its parent.
TEST_F(ParameterTest, AParentTheSystemRefusesLeavesTheEditorHiddenWithoutParent) {
    TTestPlug* plug = Make(host_, kTag);
    const TWindowHandle host = headless::CreateHostWindow();
    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(host));
    // The bar lies within the editor, so making it the editor's parent would close a loop.
    const TWindowHandle inside = plug->Editor()->ControllerBar->Handle();
    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(inside));
    EXPECT_FALSE(plug->EditorForm->Visible());
    // The editor does not fall back to its former host window either: both the form and the system
    // report no parent.
    EXPECT_EQ(plug->EditorForm->ParentWindow(), 0u);
    EXPECT_EQ(headless::ParentOf(plug->EditorWindow), 0u);
    EXPECT_FALSE(headless::IsWindowShown(plug->EditorWindow));
    // A window it may go into afterwards still takes it.
    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(host));
    EXPECT_EQ(headless::ParentOf(plug->EditorWindow), host);
    EXPECT_TRUE(headless::IsWindowShown(plug->EditorWindow));
}

TEST_F(ParameterTest, Entry7ChangesNothing) {
    TTestPlug* plug = Make(host_, kTag);
    host_.ClearCalls();
    plug->Entry7(1, 2, 3);
    // The limits of the 32-bit range are passed too, so that arguments of any size are seen to be
    // ignored.
    plug->Entry7(-1, INT32_MIN, INT32_MAX);
    EXPECT_EQ(plug->ParamValues[0], 500);
    EXPECT_CALLS(host_);
}

}  // namespace
