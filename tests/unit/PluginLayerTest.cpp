// The plugin layer: host link, hint forwarding and its handler chain, the
// services it gives the plugin, and the guard and contract of every entry.
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

#include "PlugFixture.h"
#include "host/MemoryStream.h"
#include "oracle/EditorLayout.h"

namespace {

using PluginLayerTest = PlugTest;

// The screen point of an editor's client point, with the editor in a host window at (0, 0).
constexpr TPoint kOnControllerBar = oracle::As<TPoint>(oracle::OnControllerBar(8));
constexpr TPoint kOnBareForm = oracle::As<TPoint>(oracle::BareSpot());  // between the shapes and the start button
// The logo has no hint of its own, so moving here from the bar clears the hint.
constexpr TPoint kOnLogo = oracle::As<TPoint>(oracle::OnBanner());
constexpr TPoint kOutside{1000, 1000};

// Gives the editor a new host window of its own and returns the instance, so that it can be
// wrapped around Make.
TTestPlug* Shown(TTestPlug* plug) {
    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(headless::CreateHostWindow()));
    return plug;
}

// The calls are not cleared first, because the one made during creation is what is being checked.
TEST_F(PluginLayerTest, CreationAsksForTheHostTextOnceAndSendsNothingElse) {
    host_.QueryText = "host says hi";
    TTestPlug* plug = Make(host_, 42);
    EXPECT_CALLS(host_, MessageOut(42, HM_QueryText, 0, 0));
    EXPECT_EQ(plug->HostText, "host says hi");
    EXPECT_EQ(plug->HostTag, 42);
    EXPECT_EQ(plug->Host, host_.Host());
}

TEST_F(PluginLayerTest, ANullHostTextIsEmpty) {
    host_.QueryText.reset();
    EXPECT_EQ(Make(host_, 1)->HostText, "");
}

TEST_F(PluginLayerTest, EachCreationAttachesTheApplicationToItsHostsWindow) {
    THostObject first(0x1234), second(0x5678);
    // Application is shared by the instances, so the latest creation decides its handle.
    // Destroying the second does not bring back the first one's 0x1234.
    Make(first, 1);
    EXPECT_EQ(Application->Handle, 0x1234u);
    TTestPlug* b = Make(second, 2);
    EXPECT_EQ(Application->Handle, 0x5678u);
    Destroy(b);
    EXPECT_EQ(Application->Handle, 0x5678u) << "destroying leaves the handle";
}

TEST_F(PluginLayerTest, UnloadDetachesTheApplication) {
    THostObject host(0x1234);
    Destroy(Make(host, 1));
    VclPlugModuleUnload();
    EXPECT_EQ(Application->Handle, 0u);
}

// The text after the first bar is sent, or the whole hint when there is no bar. Later bars stay in
// the text, and "|" still produces a call, with empty text.
TEST_F(PluginLayerTest, ForwardedHintIsTheLongPart) {
    TTestPlug* plug = Make(host_, 7);
    const struct {
        const char* hint;
        const char* sent;
    } cases[] = {{"short|long", "long"}, {"no bar", "no bar"}, {"a|b|c", "b|c"}, {"|", ""}};
    for (const auto& c : cases) {
        host_.ClearCalls();
        Application->SetHint(c.hint);
        EXPECT_CALLS(host_, HintOut(7, c.sent)) << c.hint;
    }
    (void)plug;
}

// Four ticks give three calls: the second tick finds the same hint and stays silent, the logo has
// none and so clears the host's text, and the return to the bar sends its hint again.
TEST_F(PluginLayerTest, IdleTickSendsTheHintOfTheControlUnderThePointerOnlyWhenItChanges) {
    TTestPlug* plug = Shown(Make(host_, 7));
    host_.ClearCalls();
    headless::SetCursorPos(kOnControllerBar);
    plug->IdleTick();
    plug->IdleTick();
    headless::SetCursorPos(kOnLogo);
    plug->IdleTick();
    headless::SetCursorPos(kOnControllerBar);
    plug->IdleTick();
    EXPECT_CALLS(host_, HintOut(7, "^b^aController"), HintOut(7, ""), HintOut(7, "^b^aController"));
}

TEST_F(PluginLayerTest, IdleTickSendsNothingOutsideTheEditorOrWhileTheMouseIsCaptured) {
    TTestPlug* plug = Shown(Make(host_, 7));
    plug->Editor()->Image2->Hint = "|the logo";  // so that a hint would go out from there
    host_.ClearCalls();
    headless::SetCursorPos(kOutside);
    plug->IdleTick();
    // While the bar holds the capture, the pointer may be over the logo without its hint being
    // sent.
    headless::SetCapture(plug->Editor()->ControllerBar->Handle());
    headless::SetCursorPos(kOnLogo);
    plug->IdleTick();
    EXPECT_CALLS(host_);
    // Releasing the capture shows that ticks send again, so the silence above came from the
    // conditions and not from an instance that had stopped working.
    headless::SetCapture(0);
    headless::SetCursorPos(kOnControllerBar);
    plug->IdleTick();
    EXPECT_CALLS(host_, HintOut(7, "^b^aController"));
}

TEST_F(PluginLayerTest, AControlWithoutHintSendsNothingWhileTheHintIsEmpty) {
    TTestPlug* plug = Shown(Make(host_, 7));
    host_.ClearCalls();
    // No hint has been sent yet, so going from one place without a hint to another is no change.
    // Leaving the bar is different, since there a text has to be cleared.
    headless::SetCursorPos(kOnBareForm);
    plug->IdleTick();
    headless::SetCursorPos(kOnLogo);
    plug->IdleTick();
    EXPECT_CALLS(host_);
}

TEST_F(PluginLayerTest, HintsGoThroughTheNewestInstanceAndStopWhenAllAreGone) {
    THostObject hostA, hostB;
    TTestPlug* a = Make(hostA, 1);
    TTestPlug* b = Make(hostB, 2);
    // The handler of the newest instance takes the hint wherever it arose, so B's host hears a
    // hint meant for A's editor. B's calls were not cleared, hence the query from its creation
    // comes first.
    Application->SetHint("x|from A's editor");
    EXPECT_CALLS(hostB, MessageOut(2, HM_QueryText, 0, 0), HintOut(2, "from A's editor"));
    Destroy(b);
    Destroy(a);
    EXPECT_FALSE(Application->OnHint);
    hostA.ClearCalls();
    Application->SetHint("nobody hears this");
    EXPECT_CALLS(hostA);
}

// Each instance saves the handler it found when it was created, so C's points at B. When B goes,
// C's must be redirected to A's, or destroying C would install the handler of an instance that no
// longer exists.
TEST_F(PluginLayerTest, DestroyingAnOlderInstanceFirstKeepsHintsFlowingThroughLiveOnes) {
    THostObject hostA, hostB, hostC;
    TTestPlug* a = Make(hostA, 1);
    TTestPlug* b = Make(hostB, 2);
    TTestPlug* c = Make(hostC, 3);
    Destroy(b);  // from the middle of the chain
    Destroy(c);  // the newest: its saved handler must now be A's
    hostA.ClearCalls();
    Application->SetHint("|still here");
    EXPECT_CALLS(hostA, HintOut(1, "still here"));
    Destroy(a);
    EXPECT_FALSE(Application->OnHint);
}

TEST_F(PluginLayerTest, DestroyingTheOldestFirstLeavesTheNewestInstalled) {
    THostObject hostA, hostB;
    TTestPlug* a = Make(hostA, 1);
    Make(hostB, 2);
    // A is not the installed handler, so its end must leave B's in place. Restoring what A had
    // saved would silence the hints altogether.
    Destroy(a);
    hostB.ClearCalls();
    Application->SetHint("|b");
    EXPECT_CALLS(hostB, HintOut(2, "b"));
}

// The range is a number of positions, so the bar's top, 65500 of 65501, shows 99%. -1 of 3 is
// -33.3 and becomes -33%. The product wraps in 32 bits: INT32_MAX * 100 comes out as -100.
TEST_F(PluginLayerTest, PercentHintTruncatesTowardZero) {
    TTestPlug* plug = Make(host_, 5);
    const struct {
        int32_t value, range;
        const char* text;
    } cases[] = {{0, 65501, "0%"}, {32750, 65501, "49%"}, {65500, 65501, "99%"}, {-1, 3, "-33%"},
                 {99, 100, "99%"}, {INT32_MAX, 1, "-100%"}};
    for (const auto& c : cases) {
        host_.ClearCalls();
        plug->ShowPercentHint(c.value, c.range);
        EXPECT_CALLS(host_, HintOut(5, c.text)) << c.value << "/" << c.range;
    }
}

TEST_F(PluginLayerTest, FillParamMenuReplacesTheTailWithTheHostsEntries) {
    TTestPlug* plug = Make(host_, 9);
    TMenuItem root(nullptr);
    for (const char* caption : {"keep 0", "keep 1", "old 2", "old 3", "old 4"}) {
        // The root owns the items, so its component count shows whether removed ones were freed or
        // merely taken out of the menu.
        auto* item = new TMenuItem(&root);
        item->Caption = caption;
        root.Add(item);
    }
    // In the flags 1 disables an entry and 2 checks it, so 3 does both. The last entry has further
    // bits set, which change nothing, and no text, which gives an empty caption.
    host_.MenuEntries = {{"plain", 0}, {"disabled and checked", 3}, {std::nullopt, 2 | 4 | 0x100}};
    host_.ClearCalls();
    // The 2 is the number of leading items to keep; what follows them is replaced.
    plug->FillParamMenu(&root, 0, 2, {});

    ASSERT_EQ(root.Count(), 5);
    EXPECT_EQ(root.ComponentCount(), 5) << "removed items are freed";
    EXPECT_EQ(root.Items(1)->Caption, "keep 1");
    const struct {
        const char* caption;
        bool checked, enabled;
    } expected[] = {{"plain", false, true}, {"disabled and checked", true, false}, {"", true, true}};
    for (int i = 0; i < 3; ++i) {
        const TMenuItem* item = root.Items(2 + i);
        EXPECT_EQ(item->Caption, expected[i].caption);
        // The tag is the host's entry number, not the place in the menu: the item at position 2
        // has tag 0.
        EXPECT_EQ(item->Tag, i);
        EXPECT_EQ(item->Checked, expected[i].checked) << i;
        EXPECT_EQ(item->Enabled, expected[i].enabled) << i;
    }
    // The host is asked for entries in turn until it has none, so three entries take four
    // requests.
    EXPECT_CALLS(host_, MessageOut(9, HM_ParamMenuEntry, 0, 0), MessageOut(9, HM_ParamMenuEntry, 0, 1),
                 MessageOut(9, HM_ParamMenuEntry, 0, 2), MessageOut(9, HM_ParamMenuEntry, 0, 3));

    // With no entries the old tail is still removed, leaving the two kept items.
    host_.MenuEntries.clear();
    plug->FillParamMenu(&root, 0, 2, {});
    EXPECT_EQ(root.Count(), 2);
}

// Records the HandleParam calls the module makes, then does what the plugin does.
class TRecordingPlug : public TTestPlug {
public:
    using TTestPlug::TTestPlug;
    int32_t DoHandleParam(int32_t Index, int32_t Value, int32_t Flags) override {
        // The call is recorded before it is passed on, so a call made from within the handler
        // would be listed after the one that caused it.
        calls.push_back({Index, Value, Flags});
        return TTestPlug::DoHandleParam(Index, Value, Flags);
    }
    struct Call {
        int32_t index, value, flags;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

TEST_F(PluginLayerTest, ApplyAllParamsReadsThenStoresEachParameterThroughTheMostDerivedHandleParam) {
    // The export cannot make this class, so it is created directly. It is not on the fixture's
    // list and has to be destroyed by the test itself.
    auto* plug = new TRecordingPlug(3, host_.Host());
    plug->ParamValues[0] = 32750;
    host_.ClearCalls();
    plug->ApplyAllParams();
    // Exactly two calls are expected: the read, then the store with the value it returned. A third
    // would mean that moving the bar had come back as a user's move.
    EXPECT_EQ(plug->calls, (std::vector<TRecordingPlug::Call>{{0, 0, PF_GetValue}, {0, 32750, PF_SetValue | PF_SetControl}}));
    EXPECT_EQ(plug->Editor()->ControllerBar->Position(), 32750);
    EXPECT_CALLS(host_, ControllerOut(3, 32767));
    plug->DestroyInstance();
}

TEST_F(PluginLayerTest, ABarMoveGoesThroughTheMostDerivedHandleParam) {
    auto* plug = new TRecordingPlug(3, host_.Host());
    host_.ClearCalls();
    plug->Editor()->ControllerBar->SetPosition(32768);
    EXPECT_EQ(plug->calls, (std::vector<TRecordingPlug::Call>{{0, 32768, PF_SetValue | PF_ShowHint}}));
    // The order matters: the controller value first, then the hint, then the change with the bar's
    // own value. 32768 * 100 / 65501 is 50.03, shown as 50%.
    EXPECT_CALLS(host_, ControllerOut(3, 32786), HintOut(3, "50%"), ChangedOut(3, 32768));
    plug->DestroyInstance();
}

// A plugin whose every body fails: the layer's trampolines must keep it in.
class TFailingPlug : public TTestPlug {
public:
    using TTestPlug::TTestPlug;

protected:
    int32_t DoHostCommand(int32_t, int32_t, int32_t) override { throw std::runtime_error("no editor today"); }
    void DoPersistState(IStream*, int32_t) override { throw std::runtime_error("no state today"); }
    void DoQueryName(int32_t, int32_t, int32_t, char*) override { throw std::bad_alloc(); }
    // Throws something that is not a std::exception, so the trampoline needs a handler for other
    // types as well and has no message to report.
    int32_t DoHandleParam(int32_t, int32_t, int32_t) override { throw 7; }
    void DoEntry7(int32_t, int32_t, int32_t) override { throw std::logic_error("entry 7"); }
};

// The debug output expected for one failure: a single entry that ends in a newline.
std::vector<std::string> Reported(const std::string& entry, const std::string& what) {
    return {"KestroPlug: " + entry + ": " + what + "\n"};
}

TEST_F(PluginLayerTest, AFailureInsideAnEntryStaysInsideItAndADebugBuildReportsIt) {
    auto* failing = new TFailingPlug(3, host_.Host());
    TKestroPlug& plug = *failing;  // as the host calls it, through the table
    char buffer[8] = "kept";
    const struct {
        const char* entry;
        std::function<int32_t()> call;
        int32_t answer;
        const char* what;
    } cases[] = {
        {"HostCommand", [&] { return plug.HostCommand(CMD_ShowEditor, 0, 0); }, 0, "no editor today"},
        {"PersistState", [&] { return plug.PersistState(nullptr, 1), 0; }, 0, "no state today"},
        {"QueryName", [&] { return plug.QueryName(NS_DisplayName, 0, 0, buffer), 0; }, 0, "std::bad_alloc"},
        {"HandleParam", [&] { return plug.HandleParam(0, 1234, PF_SetValue); }, 1234,
         "an exception of no standard type"},
        {"Entry7", [&] { return plug.Entry7(1, 2, 3), 0; }, 0, "entry 7"},
    };
    host_.ClearCalls();
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.answer) << c.entry;
        // Taking the output in every row ties a report to its entry, and leaves nothing behind for
        // TearDown, which fails the test on leftover output.
        EXPECT_EQ(headless::TakeDebugOutput(), Reported(c.entry, c.what));
    }
    EXPECT_CALLS(host_);
    // The failed QueryName has not touched the caller's buffer.
    EXPECT_STREQ(buffer, "kept");
    plug.DestroyInstance();
    EXPECT_EQ(headless::LiveWindowCount(), 0);
}

// The host ends the instance inside its controller value, then calls it
// again from there: a host's mistake, answered at once and reported.
TEST_F(PluginLayerTest, ADebugBuildReportsACallOfAnEndedInstanceWhichDoesNothing) {
    char buffer[8] = "kept";
    const struct {
        const char* entry;
        std::function<int32_t(TKestroPlug&)> call;
        int32_t answer;
    } cases[] = {
        {"HandleParam", [](TKestroPlug& p) { return p.HandleParam(0, 777, PF_SetValue | PF_ShowHint); }, 777},
        {"HostCommand", [](TKestroPlug& p) { return p.HostCommand(CMD_ShowEditor, 0, 0); }, 0},
        {"QueryName", [&](TKestroPlug& p) { return p.QueryName(NS_DisplayName, 0, 0, buffer), 0; }, 0},
        {"IdleTick", [](TKestroPlug& p) { return p.IdleTick(), 0; }, 0},
        {"DestroyInstance", [](TKestroPlug& p) { return p.DestroyInstance(), 0; }, 0},
    };
    for (const auto& c : cases) {
        TTestPlug* plug = Make(host_, 4);
        // The instance is ended inside the callback, so it is taken off the fixture's list first,
        // or TearDown would destroy it a second time.
        Forget(plug);
        // No row expects -1, so this value would show that the callback never made its call.
        int32_t answer = -1;
        bool ended = false;
        host_.OnCall = [&](const THostCall& call) {
            if (ended || call.kind != THostCall::Kind::NotifyControllerValue) return;
            // Set before the instance is ended, so that a further controller value could not run
            // the callback again.
            ended = true;
            plug->DestroyInstance();
            answer = c.call(*plug);
        };
        host_.ClearCalls();
        plug->HandleParam(0, 100, PF_SetValue | PF_ShowHint);
        // The callback refers to variables of this round, so it must be gone before they are.
        host_.OnCall = nullptr;
        EXPECT_EQ(answer, c.answer) << c.entry;
        // PF_ShowHint was set, yet no hint follows the controller value: the outer HandleParam
        // notices on its return that the instance has ended and sends nothing more.
        EXPECT_CALLS(host_, ControllerOut(4, ControllerValue(100, 0, 65500))) << c.entry;
        EXPECT_EQ(headless::TakeDebugOutput(), Reported(c.entry, "called on an ended instance"));
    }
    EXPECT_STREQ(buffer, "kept");
}

// The editor is shown on this thread; another calls. Only what would touch
// the editor there breaks the contract.
TEST_F(PluginLayerTest, ADebugBuildReportsAnEditorsCallFromAnotherThread) {
    TTestPlug* plug = Shown(Make(host_, 6));
    // Away from the editor there is no hint for the IdleTick row to send.
    headless::SetCursorPos(kOutside);
    // The bytes 0x39, 0x30, 0, 0 are the little-endian form of 12345, a full value for the
    // restoring row to read.
    TMemoryStream state({0x39, 0x30, 0, 0});
    char buffer[32];
    const struct {
        const char* entry;
        std::function<void()> call;
        bool reported;
    } cases[] = {
        {"HostCommand", [&] { plug->HostCommand(1, 0, 0); }, true},
        {"IdleTick", [&] { plug->IdleTick(); }, true},
        {"HandleParam", [&] { plug->HandleParam(0, 900, PF_SetValue | PF_SetControl); }, false},  // the move posted
        {"HandleParam", [&] { plug->HandleParam(0, 900, PF_SetValue | PF_ShowHint); }, false},
        {"PersistState", [&] { plug->PersistState(&state, 0); }, false},  // the move posted
        {"PersistState", [&] { plug->PersistState(&state, 1); }, false},
        {"QueryName", [&] { plug->QueryName(NS_Param, 0, 0, buffer); }, false},
        {"HostEvent", [&] { plug->HostEvent(0, 0, 0); }, false},
        {"Entry7", [&] { plug->Entry7(0, 0, 0); }, false},
    };
    for (const auto& c : cases) {
        // The thread is joined before the output is read, so the report, if there is one, is
        // complete and the rows do not overlap.
        std::thread(c.call).join();
        const std::vector<std::string> expected =
            c.reported ? Reported(c.entry, "called on a thread other than the one that serves the editor")
                       : std::vector<std::string>{};
        EXPECT_EQ(headless::TakeDebugOutput(), expected) << c.entry << (c.reported ? "" : " (allowed)");
    }
    host_.ClearCalls();
    plug->HostCommand(1, 0, 0);
    EXPECT_EQ(headless::TakeDebugOutput(), std::vector<std::string>{}) << "on the editor's own thread";
}

using PluginLayerDeathTest = PlugTest;

// They have no body: a call cannot be answered, as its arguments are
// unknown, so it ends the process rather than return into a broken stack.
TEST_F(PluginLayerDeathTest, EntriesWithoutABodyEndTheProcess) {
    TTestPlug* plug = Make(host_, 3);
    // The first word of the object points to its table of entries. Reading the table directly
    // reaches entries by number, including those that have no usable declaration.
    auto* const* table = *reinterpret_cast<void* const* const*>(plug);
    for (int entry = 8; entry < kTableEntries; ++entry) {
        // The entry is called with the instance alone, since its real arguments are unknown.
        const auto call = reinterpret_cast<void(KESTRO_CALL*)(TKestroPlug*)>(table[entry]);
        // GoogleTest makes the call in a child process, so the loop survives each death and goes
        // on to the next entry. The empty pattern accepts any output.
        EXPECT_DEATH(call(plug), "") << "entry " << entry;
    }
}

// A host's other thread moves the bar: each call stores and reports its
// value at once, and the bar moves to the latest when the editor's thread
// serves what was posted to it, without reporting the move back.
TEST_F(PluginLayerTest, BarMovesFromAnotherThreadReachTheEditorsThread) {
    TTestPlug* plug = Shown(Make(host_, 6));
    TTrackBar& bar = *plug->Editor()->ControllerBar;
    host_.ClearCalls();
    std::thread([&] {
        for (int32_t v : {1000, 2000, 32768}) plug->HandleParam(0, v, PF_SetValue | PF_SetControl);
    }).join();
    EXPECT_CALLS(host_, ControllerOut(6, 1001), ControllerOut(6, 2001), ControllerOut(6, 32786));
    // Joining the thread does not serve the posted moves, so the bar still stands at its starting
    // position.
    EXPECT_EQ(bar.Position(), 500) << "moved on the other thread";
    host_.ClearCalls();
    headless::ServePosted();
    EXPECT_EQ(bar.Position(), 32768);
    // Had the move been taken for a user's, a second controller value, a hint and a change would
    // have been recorded here.
    EXPECT_CALLS(host_);
    EXPECT_EQ(plug->ParamValues[0], 32768);
}

// Ended on another thread, the instance is ended for the host at once; its
// editor's windows go on their own thread when it next serves its messages.
TEST_F(PluginLayerTest, AnEndOnAnotherThreadFreesTheEditorOnItsOwn) {
    TTestPlug* plug = Shown(Make(host_, 7));
    // The handle is copied beforehand, because the instance must not be used once the other thread
    // has ended it.
    const TWindowHandle editor = plug->EditorWindow;
    // Taken off the list before the thread runs, as the instance ends there and not in TearDown.
    Forget(plug);
    host_.ClearCalls();
    std::thread([&] { plug->DestroyInstance(); }).join();
    EXPECT_TRUE(platform::IsWindow(editor)) << "ended on the other thread";
    headless::ServePosted();
    EXPECT_FALSE(platform::IsWindow(editor));
    EXPECT_EQ(headless::LiveWindowCount(), 0);
    EXPECT_CALLS(host_);
}

TEST_F(PluginLayerTest, HostEventAnswersZeroAndChangesNothing) {
    TTestPlug* plug = Make(host_, 3);
    host_.ClearCalls();
    for (int32_t event : {0, 1, -1, 0x7FFFFFFF}) EXPECT_EQ(plug->HostEvent(event, 5, 6), 0);
    EXPECT_CALLS(host_);
}

TEST_F(PluginLayerTest, DestroyWithoutEditorStillRestoresTheHintHandler) {
    TTestPlug* plug = Make(host_, 3);
    // The pointer is cleared after the delete, so that the instance sees it has no editor and does
    // not free the form again. Removing its hint handler must not depend on the editor being
    // there.
    delete plug->EditorForm;
    plug->EditorForm = nullptr;
    Destroy(plug);
    EXPECT_FALSE(Application->OnHint);
}

}  // namespace
