// The tick source behind every timer of a thread: phases, wake-ups, late
// wakes, timers switched by other timers' ticks, and a platform without
// timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "oracle/EditorLayout.h"
#include "oracle/Ranges.h"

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

TEST_F(TickSourceTest, ALateWakeCatchesUpTheLast50MsAndDropsWhatIsOlderKeepingPhase) {
    static_assert(TTickSource::kCatchUpMicros == 50000, "the expected ticks below are for 50 ms");
    TTimer& a = log_->Make("a", 1);
    TTimer& b = log_->Make("b", 2);
    TTimer& c = log_->Make("c", 100);
    a.SetEnabled(true);
    b.SetEnabled(true);
    c.SetEnabled(true);
    headless::AdvanceMillisecondsInOneWake(3);  // a fell due 3 times, b once: all delivered
    EXPECT_EQ(log_->Take(), (Ticks{"a@3", "a@3", "b@3", "a@3"})) << "in the order they fell due";
    headless::AdvanceMillisecondsInOneWake(45);  // a: 45 due from 4 on, b: 23, c: none yet
    Ticks late;
    for (int i = 0; i < 22; ++i) late.insert(late.end(), {"a@48", "b@48", "a@48"});
    late.insert(late.end(), {"a@48", "b@48"});
    EXPECT_EQ(log_->Take(), late) << "a wake 45 ms late loses nothing";

    headless::AdvanceMillisecondsInOneWake(2000);  // a stalled host: to 2048
    const Ticks stalled = log_->Take();
    auto count = [&](const std::string& tick) { return std::count(stalled.begin(), stalled.end(), tick); };
    EXPECT_EQ(count("a@2048"), 50) << "due 1999 to 2048";
    EXPECT_EQ(count("b@2048"), 25) << "due 2000 to 2048";
    EXPECT_EQ(count("c@2048"), 1) << "a longer timer gets its latest, due 2000";
    EXPECT_EQ(stalled.size(), 76u);
    headless::AdvanceMilliseconds(2);
    EXPECT_EQ(log_->Take(), (Ticks{"a@2049", "a@2050", "b@2050"})) << "each phase kept";
    headless::AdvanceMilliseconds(50);
    EXPECT_EQ(log_->Take().back(), "c@2100");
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

    // In a late wake too: b counts from a's tick, due at 4, so the wake at 8
    // catches up what a wake on time would have given it.
    b.SetEnabled(false);
    a.SetEnabled(true);
    headless::AdvanceMillisecondsInOneWake(5);
    EXPECT_EQ(log_->Take(), (Ticks{"a@8", "b@8", "b@8", "b@8", "b@8"}));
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

// Each tick's time, in microseconds of the clock.
class TickTimes : public TObject {
public:
    std::vector<int64_t> at;
    void Tick(TObject*) { at.push_back(platform::NowMicros()); }
};

std::unique_ptr<TTimer> TimerInto(TickTimes& times, uint32_t intervalMs) {
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetEnabled(false);
    timer->SetInterval(intervalMs);
    timer->OnTimer = TNotifyEvent::Bind<&TickTimes::Tick>(&times);
    return timer;
}

std::vector<int64_t> Grid(int64_t first, int64_t interval, int64_t last) {
    std::vector<int64_t> points;
    for (int64_t t = first; t <= last; t += interval) points.push_back(t);
    return points;
}

TEST_F(TickSourceTest, TimersOfOneIntervalShareOneGridSoOneWakeServesThemAll) {
    // Eight 1 ms timers enabled 125 us apart, as instances started one after
    // another, and among them a 3 ms one, which has a grid of its own.
    std::vector<TickTimes> times(9);
    std::vector<std::unique_ptr<TTimer>> timers;
    const int64_t start = platform::NowMicros();
    const int wakesBefore = headless::WakeCount();
    for (int i = 0; i < 9; ++i) {
        timers.push_back(TimerInto(times[i], i == 4 ? 3 : 1));
        if (i > 0) headless::AdvanceMicroseconds(125);
        timers.back()->SetEnabled(true);
    }
    headless::AdvanceMicroseconds(100000 - 8 * 125);
    const int64_t end = start + 100000;
    EXPECT_EQ(times[0].at, Grid(start + 1000, 1000, end)) << "the first starts the grid";
    for (int i = 1; i < 9; ++i) {
        SCOPED_TRACE("timer " + std::to_string(i));
        if (i == 4) EXPECT_EQ(times[i].at, Grid(start + 500 + 3000, 3000, end));
        else EXPECT_EQ(times[i].at, Grid(start + 2000, 1000, end)) << "enabled at +" << 125 * i << " us";
    }
    EXPECT_EQ(headless::WakeCount() - wakesBefore, 100 + 33) << "one wake per grid point of each interval";
}

TEST_F(TickSourceTest, OnCoarseOrJitteredWakesEveryTickComesOnceAndInTheWakeAfterItsDueTime) {
    struct TWakeCase {
        const char* name;
        headless::TWakeModel model;
    };
    for (const TWakeCase& c : {TWakeCase{"15.625 ms grid", {15625, 0}},
                               TWakeCase{"1 ms grid, up to 0.5 ms late", {1000, 500}},
                               TWakeCase{"15.625 ms grid, up to 5 ms late", {15625, 5000}}}) {
        SCOPED_TRACE(c.name);
        headless::SetWakeModel(c.model);
        TickTimes times;
        const std::unique_ptr<TTimer> timer = TimerInto(times, 1);
        const int64_t start = platform::NowMicros();
        timer->SetEnabled(true);
        headless::AdvanceMicroseconds(10000000);
        EXPECT_GE(times.at.size(), 9900u) << "990 ticks a second over 10 s";
        // Tick k falls due k ms after the start: none early, none dropped, and
        // none later than the longest wait for a wake.
        for (size_t k = 0; k < times.at.size(); ++k) {
            const int64_t lateness = times.at[k] - (start + 1000 * static_cast<int64_t>(k + 1));
            if (lateness >= 0 && lateness < c.model.gridMicros + c.model.jitterMicros) continue;
            ADD_FAILURE() << "tick " << k + 1 << " came " << lateness << " us after its due time";
            break;
        }
    }
}

// A host that runs a loop inside a call of one tick: the window system's
// clock moves on and the thread serves its wakes inside that tick.
TEST_F(TickSourceTest, ALoopInsideATickKeepsTheOthersOnTheirGridAndThatTimerGoesOnFromItsOwn) {
    TickTimes looping, other;
    const std::unique_ptr<TTimer> a = TimerInto(looping, 1), b = TimerInto(other, 1);
    const int64_t start = platform::NowMicros();
    bool looped = false;
    struct TLoopingHost : TObject {
        TickTimes* times;
        bool* looped;
        void Tick(TObject* sender) {
            times->Tick(sender);
            if (times->at.size() == 5 && !*looped) {
                *looped = true;
                headless::AdvanceMicroseconds(20000);  // the host's loop: 20 ms
            }
        }
    } host;
    host.times = &looping;
    host.looped = &looped;
    a->OnTimer = TNotifyEvent::Bind<&TLoopingHost::Tick>(&host);
    a->SetEnabled(true);
    b->SetEnabled(true);
    const int wakesBefore = headless::WakeCount();
    headless::AdvanceMicroseconds(40000);
    // The other's tick due with the looping one comes in the loop's first wake.
    std::vector<int64_t> others = Grid(start + 1000, 1000, start + 40000);
    others[4] = start + 6000;
    EXPECT_EQ(other.at, others) << "each tick in the wake of its own due time";
    std::vector<int64_t> resumed = Grid(start + 1000, 1000, start + 5000), after = Grid(start + 25000, 1000, start + 40000);
    resumed.insert(resumed.end(), after.begin(), after.end());
    EXPECT_EQ(looping.at, resumed) << "paused inside its own tick, then its latest tick and on from its grid";
    EXPECT_EQ(headless::WakeCount() - wakesBefore, 41)
        << "one wake a grid point, inside the loop too, and one for the looping timer's latest as its tick returns";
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

// The oscillator counts ticks, so on coarse wakes it gives the stream of
// wakes on time, only later: where the triangle turns, one timer enables the
// other inside a wake that comes up to 20 ms late, and no tick may be lost.
class CoarseWakeTest : public PlugTest {};

TEST_F(CoarseWakeTest, TheTriangleGivesTheSameStreamOnA15msGridAsOnWakesOnTime) {
    std::vector<int32_t> streams[2];
    const headless::TWakeModel models[2] = {{}, {15625, 4000}};
    for (int run = 0; run < 2; ++run) {
        headless::SetWakeModel(models[run]);
        TTestPlug* plug = Make(host_, 3);
        TSynthEditorForm& editor = *plug->Editor();
        editor.ScrLFOSPD->Scroll(TScrollCode::Track, oracle::kSpeedMax);
        for (oracle::TSpot spot : {oracle::ShapeSpot(oracle::TShape::Triangle), oracle::StartSpot()}) {
            const TPoint p = oracle::As<TPoint>(spot);
            editor.MouseMoveAt(0, p.X, p.Y);
            editor.MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
            editor.MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
        }
        host_.ClearCalls();
        headless::AdvanceMicroseconds(run == 0 ? 1000000 : 1020000);
        for (const THostCall& call : host_.Calls())
            if (call.kind == THostCall::Kind::NotifyParamChanged) streams[run].push_back(call.value);
        Destroy(plug);
    }
    ASSERT_EQ(streams[0].size(), 834u) << "1000 ticks: 83 cycles of 12 ticks, 10 moves each, and 4 more";
    ASSERT_GE(streams[1].size(), streams[0].size()) << "20 ms more made up for the last wake";
    streams[1].resize(streams[0].size());
    EXPECT_EQ(streams[1], streams[0]);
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
    const TPoint ramp = oracle::As<TPoint>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                 start = oracle::As<TPoint>(oracle::StartSpot());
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
    const TPoint triangle = oracle::As<TPoint>(oracle::ShapeSpot(oracle::TShape::Triangle)),
                 start = oracle::As<TPoint>(oracle::StartSpot());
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
