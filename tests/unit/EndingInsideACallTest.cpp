// A host that ends an instance from inside a call the module makes to it:
// every kind of call, from every road that makes one, ending the instance
// that called or another. Under the sanitizers a read or write of the ended
// instance shows here.
#include "PlugFixture.h"
#include "host/MemoryStream.h"
#include "oracle/EditorLayout.h"
#include "oracle/ExpectedCalls.h"

namespace {

// The tags are also used in arithmetic: the survivor's tag is the sum of both less the victim's,
// here 3 - 1 = 2 or 3 - 2 = 1.
constexpr int32_t kCaller = 1, kOther = 2;
constexpr TPoint kStart = oracle::As<TPoint>(oracle::StartSpot()),
                 kOnBar = oracle::As<TPoint>(oracle::OnControllerBar(8));

using Kind = THostCall::Kind;

// Where the host ends an instance: at the nth call of a kind (and message)
// that carries the caller's tag.
struct TEndPoint {
    // Counting starts when the action under test starts and covers the caller's calls alone, even
    // when the other instance is the one to be ended.
    Kind kind;
    int nth = 1;
    int32_t message = 0;  // HostMessage only
};

enum class Origin {
    SquareTick,  // at speed 13100 each tick moves to the top, then to the bottom
    RampWrap,    // from the top: to 0, then up by the speed
    TriangleTick,
    UserDrag,
    ResetFromMenu,
    HostMenuChoice,
    IdleTick,
    StateLoad,
    HostHandleParam,
};

struct TCase {
    const char* name;
    Origin origin;
    TEndPoint at;
    bool endsCaller;  // or the other instance
};

// Lets a failing case print its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const TCase& c) { return os << c.name; }

class EndingInsideACallTest : public PlugTest, public ::testing::WithParamInterface<TCase> {
protected:
    void SetUp() override {
        PlugTest::SetUp();
        // The caller is the newest, so the hints go out with its tag.
        other_ = Shown(Make(host_, kOther), {400, 0});
        caller_ = Shown(Make(host_, kCaller), {0, 0});
        // Gives the other instance a timer of its own, so the test can tell afterwards whether
        // ending one instance disturbed the other's ticking.
        Run(other_, 1, 100);  // the other's ramp runs all along
        host_.MenuEntries = {{"Learn", 0}, {"Forget", 0}};
        // The choice is read when the menu opens, not here, so Prepare can still change it. Index
        // 0 is Reset; indexes 2 and 3 are the two host entries.
        headless::SetPopupChooser([this](TMenuItem& items) { return items.Items(choice_); });
    }

    static TTestPlug* Shown(TTestPlug* plug, TPoint at) {
        // The editor needs a host window to be shown in, since the test later checks what became
        // of the editor's own window.
        plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(headless::CreateHostWindow(at)));
        return plug;
    }

    // Shape 0 square, 1 ramp, 2 triangle, picked and started by the user.
    static void Run(TTestPlug* plug, int shape, int32_t speed) {
        TSynthEditorForm& e = *plug->Editor();
        const TPoint picture = oracle::As<TPoint>(oracle::ShapeSpot(oracle::kShapes[shape]));
        headless::Deliver([&] {
            // The speed is set before the start, so that the first tick already uses it.
            e.ScrLFOSPD->Scroll(TScrollCode::Track, speed);
            // The same steps serve the shape and then the start button: the move brings up the
            // hover picture, and the press and release on it make the click.
            for (TPoint p : {picture, kStart}) {
                e.MouseMoveAt(0, p.X, p.Y);
                e.MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
                e.MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
            }
        });
    }

    void Prepare(Origin origin) {
        switch (origin) {
            case Origin::SquareTick: Run(caller_, 0, oracle::kSpeedMax); break;
            case Origin::RampWrap:
                // Puts the bar at its top, so that the first tick wraps. That one tick then moves
                // the bar twice, to 0 and up to 300, which is why a case can wait for a second
                // hint.
                caller_->HandleParam(0, oracle::kBarMax, PF_SetValue | PF_SetControl | PF_NoControllerOut);
                Run(caller_, 1, 300);
                break;
            case Origin::TriangleTick: Run(caller_, 2, 300); break;
            case Origin::ResetFromMenu:  // away from where Reset puts it
                // At 500 Reset would leave the bar still and send one value and one notice. From
                // 9000 the bar's move reports first and Reset adds its own pair, so the cases
                // waiting for a second value or notice have one to meet.
                caller_->HandleParam(0, 9000, PF_SetValue | PF_SetControl | PF_NoControllerOut);
                break;
            case Origin::HostMenuChoice: choice_ = 3; break;  // "Forget"
            default: break;
        }
    }

    void Act(Origin origin) {
        // This reference may dangle once the action has run, because the host can end the caller
        // inside it. Nothing after an action may touch the editor.
        TSynthEditorForm& e = *caller_->Editor();
        switch (origin) {
            case Origin::SquareTick:
            case Origin::RampWrap:
            // One millisecond is one tick of the editor's timers. The other's ramp ticks in it
            // too, but its calls carry its own tag and are not counted.
            case Origin::TriangleTick: headless::AdvanceMilliseconds(1); break;
            case Origin::UserDrag: headless::Deliver([&] { e.ControllerBar->UserMoved(40000); }); break;
            case Origin::ResetFromMenu:
            case Origin::HostMenuChoice: headless::Deliver([&] { e.ControllerBar->ContextPopup(kOnBar); }); break;
            case Origin::IdleTick:
                // The cursor has to rest on the bar for the idle tick to show a hint.
                headless::SetCursorPos(kOnBar);
                caller_->IdleTick();
                break;
            case Origin::StateLoad: {
                TMemoryStream saved({0x39, 0x30, 0, 0});
                caller_->PersistState(&saved, 0);
                break;
            }
            case Origin::HostHandleParam:
                // Kept in the fixture because the instance that answers may be gone by the time
                // the call returns.
                answer_ = caller_->HandleParam(0, 30000, PF_SetValue | PF_SetControl | PF_ShowHint);
                break;
        }
    }

    // The host ends Victim at the end point, and checks right away that its
    // editor has left the screen.
    void EndAt(const TEndPoint& at, TTestPlug* victim) {
        // The end point is copied into the handler, which outlives this function, and the counter
        // lives inside the handler between calls.
        host_.OnCall = [=, this, seen = 0](const THostCall& c) mutable {
            if (c.tag != kCaller || c.kind != at.kind || (c.kind == Kind::HostMessage && c.message != at.message)) return;
            // Matches just once, as the counter then moves past nth. Calls made during the
            // destruction can come back in here without ending the victim a second time.
            if (++seen != at.nth) return;
            // Read before the end, since the victim cannot be asked afterwards.
            const TWindowHandle editor = victim->EditorWindow;
            Forget(victim);
            victim->DestroyInstance();
            // Taken after the destruction, so calls the instance makes while it is being ended are
            // allowed. Those from this index on are not.
            endedAt_ = host_.Calls().size();
            shownAfterEnd_ = headless::IsWindowShown(editor);
            ended_ = editor;
        };
    }

    TTestPlug* caller_ = nullptr;
    TTestPlug* other_ = nullptr;
    int choice_ = 0;  // Reset
    int32_t answer_ = 0;  // HandleParam's
    size_t endedAt_ = 0;
    // Starts as the failing value, so the check passes only if the handler really ran and found
    // the window hidden.
    bool shownAfterEnd_ = true;
    TWindowHandle ended_ = 0;
};

TEST_P(EndingInsideACallTest, NothingMoreGoesOutForTheEndedInstanceAndTheOtherCarriesOn) {
    const TCase& c = GetParam();
    // The setup must come before the calls are cleared and the handler is installed, or its own
    // calls would be counted towards nth.
    Prepare(c.origin);
    TTestPlug* victim = c.endsCaller ? caller_ : other_;
    TTestPlug* survivor = c.endsCaller ? other_ : caller_;
    const int32_t victimTag = c.endsCaller ? kCaller : kOther;
    const int32_t survivorTag = kCaller + kOther - victimTag;
    host_.ClearCalls();
    EndAt(c.at, victim);

    Act(c.origin);
    // The handler holds a pointer to the ended instance, so it is removed before more calls are
    // provoked.
    host_.OnCall = nullptr;
    // If the end point was never reached, the checks below would prove nothing, so the test stops
    // here.
    ASSERT_NE(ended_, 0u) << "the host never saw the call it ends the instance in:\n" << Transcript(host_.Calls());
    EXPECT_FALSE(shownAfterEnd_) << "the ended editor stays on screen";
    // Inside the call the editor only has to be off the screen. Its window must be gone by the
    // time the action has returned.
    EXPECT_FALSE(platform::IsWindow(ended_)) << "the ended editor's window outlives the call";
    const std::vector<THostCall>& calls = host_.Calls();
    for (size_t i = endedAt_; i < calls.size(); ++i)
        EXPECT_NE(calls[i].tag, victimTag) << "after the end: " << calls[i].ToString();
    if (c.origin == Origin::HostHandleParam) {
        // Holds even when the caller was ended from inside this very call: the answer must not be
        // read back from the instance.
        EXPECT_EQ(answer_, 30000) << "HandleParam answers what it set";
    }

    // The other's ramp ticks on unless it was the one ended, and the
    // instance left answers the host.
    host_.ClearCalls();
    headless::AdvanceMilliseconds(3);
    const bool otherTicks = std::any_of(host_.Calls().begin(), host_.Calls().end(), [](const THostCall& h) {
        return h.tag == kOther && h.kind == Kind::NotifyControllerValue;
    });
    // The other must tick on when the caller was ended and be silent when it was itself the
    // victim. The tag filter leaves out ticks of a surviving caller.
    EXPECT_EQ(otherTicks, c.endsCaller);
    host_.ClearCalls();
    survivor->HandleParam(0, 700, PF_SetValue);
    // No time passes here, so a running shape adds no call and the survivor's single answer can be
    // compared exactly.
    EXPECT_CALLS(host_, oracle::ControllerValueCall(survivorTag, 700));

    // The victim is already gone, so with the survivor destroyed too, a window or tick source
    // still alive is a leak.
    Destroy(survivor);
    EXPECT_EQ(headless::LiveWindowCount(), 0);
    EXPECT_EQ(headless::TickWakerCount(), 0) << "the tick source outlives its last timer";
}

// The counts follow the order of a bar change: value, hint, notice. A square tick makes two
// changes, so its second value is the move to the bottom. The second entry query asks for entry 1,
// after the first has already been answered.
const TCase kCases[] = {
    {"SquareFirstMoveEndsSelf", Origin::SquareTick, {Kind::NotifyControllerValue, 1}, true},
    {"SquareFirstMoveHintEndsSelf", Origin::SquareTick, {Kind::ShowHintText, 1}, true},
    {"SquareSecondMoveEndsSelf", Origin::SquareTick, {Kind::NotifyControllerValue, 2}, true},
    {"SquareFirstMoveEndsOther", Origin::SquareTick, {Kind::NotifyParamChanged, 1}, false},
    {"RampWrapEndsSelf", Origin::RampWrap, {Kind::NotifyControllerValue, 1}, true},
    {"RampWrapNoticeEndsSelf", Origin::RampWrap, {Kind::NotifyParamChanged, 1}, true},
    {"RampRiseEndsOther", Origin::RampWrap, {Kind::ShowHintText, 2}, false},
    {"TriangleNoticeEndsSelf", Origin::TriangleTick, {Kind::NotifyParamChanged, 1}, true},
    {"TriangleValueEndsOther", Origin::TriangleTick, {Kind::NotifyControllerValue, 1}, false},
    {"UserDragEndsSelf", Origin::UserDrag, {Kind::NotifyControllerValue, 1}, true},
    {"UserDragNoticeEndsOther", Origin::UserDrag, {Kind::NotifyParamChanged, 1}, false},
    {"MenuEntryQueryEndsSelf", Origin::ResetFromMenu, {Kind::HostMessage, 1, HM_ParamMenuEntry}, true},
    {"MenuEntryQueryEndsOther", Origin::ResetFromMenu, {Kind::HostMessage, 2, HM_ParamMenuEntry}, false},
    {"ResetBarMoveEndsSelf", Origin::ResetFromMenu, {Kind::NotifyControllerValue, 1}, true},
    {"ResetOwnValueEndsSelf", Origin::ResetFromMenu, {Kind::NotifyControllerValue, 2}, true},
    {"ResetOwnNoticeEndsOther", Origin::ResetFromMenu, {Kind::NotifyParamChanged, 2}, false},
    {"MenuChoiceEndsSelf", Origin::HostMenuChoice, {Kind::HostMessage, 1, HM_ParamMenuChoice}, true},
    {"MenuChoiceEndsOther", Origin::HostMenuChoice, {Kind::HostMessage, 1, HM_ParamMenuChoice}, false},
    {"IdleHintEndsSelf", Origin::IdleTick, {Kind::ShowHintText, 1}, true},
    {"IdleHintEndsOther", Origin::IdleTick, {Kind::ShowHintText, 1}, false},
    {"StateLoadEndsSelf", Origin::StateLoad, {Kind::NotifyControllerValue, 1}, true},
    {"StateLoadEndsOther", Origin::StateLoad, {Kind::NotifyControllerValue, 1}, false},
    {"HostHandleParamEndsSelf", Origin::HostHandleParam, {Kind::NotifyControllerValue, 1}, true},
    {"HostHandleParamHintEndsOther", Origin::HostHandleParam, {Kind::ShowHintText, 1}, false},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Calls, EndingInsideACallTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
