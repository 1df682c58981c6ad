// The tick source behind every timer of a thread: phases, wake-ups, late
// wakes, timers switched by other timers' ticks, and a platform without
// timers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlugFixture.h"
#include "toolkit/Platform.h"
#include "toolkit/TickSource.h"
#include "toolkit/Timer.h"
#include "toolkit/headless/Headless.h"

namespace {

int64_t NowMs() { return platform::NowMicros() / 1000; }

// Timers whose ticks are written down as "name@ms" (ms since the test began),
// with an optional action run inside the tick.
class TickLog : public TObject {
public:
    TickLog() : start_(NowMs()) {}

    TTimer& Make(const std::string& name, uint32_t intervalMs) {
        auto timer = std::make_unique<TTimer>(nullptr);
        timer->Name = name;
        timer->SetEnabled(false);
        timer->SetInterval(intervalMs);
        timer->OnTimer = TNotifyEvent::Bind<&TickLog::Tick>(this);
        timers_.push_back(std::move(timer));
        return *timers_.back();
    }
    // Runs inside the timer's every tick, after it is written down.
    void OnTickOf(const TTimer& timer, std::function<void()> action) { actions_.push_back({&timer, std::move(action)}); }

    int64_t Elapsed() const { return NowMs() - start_; }
    std::vector<std::string> Take() { return std::exchange(ticks_, {}); }

private:
    void Tick(TObject* sender) {
        auto* timer = static_cast<TTimer*>(sender);
        ticks_.push_back(timer->Name + "@" + std::to_string(Elapsed()));
        for (auto& [t, action] : actions_)
            if (t == timer) action();
    }

    int64_t start_;
    std::vector<std::unique_ptr<TTimer>> timers_;
    std::vector<std::pair<const TTimer*, std::function<void()>>> actions_;
    std::vector<std::string> ticks_;
};

using Ticks = std::vector<std::string>;

class TickSourceTest : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }
    void TearDown() override {
        log_.reset();
        EXPECT_EQ(headless::TickWakerCount(), 0) << "the source goes with the thread's last timer";
        headless::Reset();
    }
    std::unique_ptr<TickLog> log_ = std::make_unique<TickLog>();
};

TEST_F(TickSourceTest, EnablingStartsTheTickingAnewOneIntervalLater) {
    // Alone, and beside a 1 ms timer that keeps the source waking every ms.
    for (bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "beside a 1 ms timer" : "alone");
        log_ = std::make_unique<TickLog>();
        TTimer& t = log_->Make("t", 3);
        TTimer& fast = log_->Make("fast", 1);
        fast.SetEnabled(beside);
        t.SetEnabled(true);
        headless::AdvanceMilliseconds(4);
        t.SetEnabled(false);
        headless::AdvanceMilliseconds(1);
        t.SetEnabled(true);  // at 5: ticks at 8 and 11, not at 6 and 9
        headless::AdvanceMilliseconds(6);
        Ticks got;
        for (const std::string& s : log_->Take())
            if (s[0] == 't') got.push_back(s);
        EXPECT_EQ(got, (Ticks{"t@3", "t@8", "t@11"}));
    }
}

TEST_F(TickSourceTest, EnablingAnEnabledTimerOrDisablingADisabledOneChangesNothing) {
    TTimer& t = log_->Make("t", 3);
    t.SetEnabled(false);
    headless::AdvanceMilliseconds(2);
    EXPECT_FALSE(headless::TickWakerArmed());
    t.SetEnabled(true);
    headless::AdvanceMilliseconds(2);
    t.SetEnabled(true);  // at 4: the phase stays, the next tick is at 5
    headless::AdvanceMilliseconds(4);
    EXPECT_EQ(log_->Take(), (Ticks{"t@5", "t@8"}));
}

TEST_F(TickSourceTest, NoWakeUpIsArmedWhileNoTimerIsEnabled) {
    TTimer& a = log_->Make("a", 1);
    TTimer& b = log_->Make("b", 1);
    EXPECT_FALSE(headless::TickWakerArmed()) << "timers made disabled";
    a.SetEnabled(true);
    b.SetEnabled(true);
    EXPECT_TRUE(headless::TickWakerArmed());
    a.SetEnabled(false);
    EXPECT_TRUE(headless::TickWakerArmed()) << "b still runs";
    b.SetEnabled(false);
    EXPECT_FALSE(headless::TickWakerArmed());
    headless::AdvanceMilliseconds(5);
    EXPECT_TRUE(log_->Take().empty());
}

TEST_F(TickSourceTest, ALateWakeCatchesUpAtMostABurstPerTimerAndDropsTheRest) {
    static_assert(TTickSource::kMaxBurst == 16, "the expected ticks below are for a burst of 16");
    TTimer& a = log_->Make("a", 1);
    TTimer& b = log_->Make("b", 2);
    a.SetEnabled(true);
    b.SetEnabled(true);
    headless::AdvanceMillisecondsInOneWake(3);  // a fell due 3 times, b once: all delivered
    EXPECT_EQ(log_->Take(), (Ticks{"a@3", "a@3", "b@3", "a@3"})) << "in the order they fell due";
    headless::AdvanceMillisecondsInOneWake(36);  // a: 36 due from 4 on, b: 18
    Ticks bursts;  // a 4 to 19 and b 4 to 18 interleaved, then b 20 to 34
    for (int i = 0; i < 8; ++i) bursts.insert(bursts.end(), {"a@39", "b@39", "a@39"});
    bursts.insert(bursts.end(), 8, "b@39");
    EXPECT_EQ(log_->Take(), bursts);
    headless::AdvanceMilliseconds(2);
    EXPECT_EQ(log_->Take(), (Ticks{"a@40", "b@40", "a@41"})) << "the rest dropped, each phase kept";
}

TEST_F(TickSourceTest, ATimerEnabledByATickWaitsAWholeIntervalAndNeedsNoNewPlatformTimer) {
    TTimer& a = log_->Make("a", 1);
    TTimer& b = log_->Make("b", 1);
    log_->OnTickOf(a, [&] {
        b.SetEnabled(true);
        a.SetEnabled(false);
    });
    a.SetEnabled(true);
    headless::SetTimersAvailable(false);  // the platform timer taken at a's enabling serves b
    headless::AdvanceMilliseconds(3);
    EXPECT_EQ(log_->Take(), (Ticks{"a@1", "b@2", "b@3"}));
    headless::SetTimersAvailable(true);

    // In a late wake too: b comes in after the burst's time, so it waits.
    b.SetEnabled(false);
    a.SetEnabled(true);
    headless::AdvanceMillisecondsInOneWake(5);
    EXPECT_EQ(log_->Take(), (Ticks{"a@8"}));
    headless::AdvanceMilliseconds(1);
    EXPECT_EQ(log_->Take(), (Ticks{"b@9"}));
}

TEST_F(TickSourceTest, ATimerDisabledByATickGetsNoFurtherTicksInTheBurst) {
    TTimer& a = log_->Make("a", 1);
    TTimer& b = log_->Make("b", 1);
    log_->OnTickOf(a, [&] { b.SetEnabled(false); });
    b.SetEnabled(true);
    a.SetEnabled(true);
    headless::AdvanceMillisecondsInOneWake(3);
    EXPECT_EQ(log_->Take(), (Ticks{"b@3", "a@3", "a@3", "a@3"}));
}

// A timer whose tick destroys it.
struct TSelfEnding : TObject {
    int ticks = 0;
    void Tick(TObject* sender) {
        ++ticks;
        delete sender;
    }
};

TEST_F(TickSourceTest, ATickMayEndTheLastTimerOfTheThread) {
    TSelfEnding owner;
    auto* timer = new TTimer(nullptr);
    timer->SetInterval(1);
    timer->OnTimer = TNotifyEvent::Bind<&TSelfEnding::Tick>(&owner);
    timer->SetEnabled(true);
    headless::AdvanceMillisecondsInOneWake(3);
    EXPECT_EQ(owner.ticks, 1);
    EXPECT_EQ(headless::TickWakerCount(), 0);
    headless::AdvanceMilliseconds(2);
    EXPECT_EQ(owner.ticks, 1);
}

// The falling triangle's turn with no timer left in the system: its tick
// stops the only running timer and fails to start the next one. The error
// ends the tick, and the source must still go with the last timer.
TEST_F(TickSourceTest, ATickEndedByAnErrorStillRearmsAndTheSourceGoesWithTheLastTimer) {
    TTimer& down = log_->Make("down", 1);
    TTimer& up = log_->Make("up", 1);
    log_->OnTickOf(down, [&] {
        down.SetEnabled(false);
        up.SetEnabled(true);
        throw std::runtime_error("tick failed");
    });
    down.SetEnabled(true);
    EXPECT_THROW(headless::AdvanceMilliseconds(1), std::runtime_error);
    headless::AdvanceMilliseconds(2);
    EXPECT_EQ(log_->Take(), (Ticks{"down@1", "up@2", "up@3"}));
}

TEST_F(TickSourceTest, WithoutPlatformTimersEnablingFailsAndTheTimerCountsAsEnabled) {
    TTimer& t = log_->Make("t", 1);
    headless::SetTimersAvailable(false);
    try {
        t.SetEnabled(true);
        ADD_FAILURE() << "no error";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }
    EXPECT_TRUE(t.Enabled());
    EXPECT_NO_THROW(t.SetEnabled(true)) << "no change, so no second try";
    headless::AdvanceMilliseconds(5);
    EXPECT_FALSE(headless::TickWakerArmed());
    t.SetEnabled(false);
    EXPECT_FALSE(t.Enabled());

    headless::SetTimersAvailable(true);
    t.SetEnabled(true);  // tries again
    headless::AdvanceMilliseconds(2);
    EXPECT_EQ(log_->Take(), (Ticks{"t@6", "t@7"}));
}

TEST_F(TickSourceTest, ATimerThatFailedStaysSilentWhenAnotherGetsTheWakeUp) {
    TTimer& failed = log_->Make("failed", 1);
    TTimer& later = log_->Make("later", 1);
    headless::SetTimersAvailable(false);
    EXPECT_THROW(failed.SetEnabled(true), EOutOfResources);
    headless::SetTimersAvailable(true);
    headless::AdvanceMilliseconds(3);
    later.SetEnabled(true);
    headless::AdvanceMilliseconds(2);
    EXPECT_EQ(log_->Take(), (Ticks{"later@4", "later@5"}));
    EXPECT_TRUE(failed.Enabled());
}

// Through the editor: start is a mouse handler, so the error ends it inside
// the toolkit's input dispatch. The win32 platform's window procedure catches
// everything there, so nothing reaches the host's message loop. The headless
// platform's input calls are the test's own, and let it through.
class EditorWithoutTimersTest : public PlugTest {};

void ClickAt(TSynthEditorForm& editor, TPoint p) {
    editor.MouseMoveAt(0, p.X, p.Y);
    editor.MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
    editor.MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
}

TEST_F(EditorWithoutTimersTest, AFailedStartShowsStopRunsNothingAndAStartAfterStopTriesAgain) {
    TTestPlug* plug = Make(host_, 3);
    TSynthEditorForm& editor = *plug->Editor();
    editor.ScrLFOSPD->Scroll(TScrollCode::Track, 100);
    auto click = [&](TPoint p) { ClickAt(editor, p); };
    const TPoint ramp{70, 30}, start{200, 20};
    click(ramp);
    host_.ClearCalls();

    headless::SetTimersAvailable(false);
    EXPECT_THROW(click(start), EOutOfResources);
    EXPECT_EQ(editor.MouseCaptureControl(), nullptr) << "the form's input state is whole again";
    EXPECT_TRUE(editor.ImgStartOn->Visible());
    EXPECT_TRUE(editor.RampUp->Enabled());
    headless::AdvanceMilliseconds(5);
    EXPECT_CALLS(host_);

    headless::SetTimersAvailable(true);
    click(start);  // on the stop button
    EXPECT_FALSE(editor.ImgStartOn->Visible());
    EXPECT_FALSE(editor.RampUp->Enabled());
    click(start);
    headless::AdvanceMilliseconds(1);
    EXPECT_CALLS(host_, ControllerOut(3, 600), HintOut(3, "0%"), ChangedOut(3, 600));
}

// No tick source at all: its window could not be made with the editor's timers.
TEST_F(EditorWithoutTimersTest, WithoutATickSourceStartFailsStopStopsEveryTimerAndTheEndIsClean) {
    headless::SetTickWindowsAvailable(false);
    TTestPlug* plug = Make(host_, 3);
    TSynthEditorForm& editor = *plug->Editor();
    auto click = [&](TPoint p) { ClickAt(editor, p); };
    const TPoint triangle{120, 30}, start{200, 20};
    click(triangle);
    try {
        click(start);
        ADD_FAILURE() << "the start did not fail";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }
    EXPECT_TRUE(editor.TriUp->Enabled());
    EXPECT_THROW(editor.TriDown->SetEnabled(true), EOutOfResources);  // as the triangle's turn does
    EXPECT_NO_THROW(click(start)) << "the stop";
    for (TTimer* t : {editor.RampUp, editor.TriUp, editor.SquareUp, editor.TriDown})
        EXPECT_FALSE(t->Enabled()) << t->Name;

    EXPECT_THROW(click(start), EOutOfResources);
    Destroy(plug);  // with a timer that counts as enabled
    EXPECT_EQ(headless::TickWakerCount(), 0);

    headless::SetTickWindowsAvailable(true);
    TSynthEditorForm& again = *Make(host_, 4)->Editor();
    again.ScrLFOSPD->Scroll(TScrollCode::Track, 100);
    ClickAt(again, triangle);
    ClickAt(again, start);
    host_.ClearCalls();
    headless::AdvanceMilliseconds(1);
    EXPECT_CALLS(host_, ControllerOut(4, 600), HintOut(4, "0%"), ChangedOut(4, 600));
}

}  // namespace
