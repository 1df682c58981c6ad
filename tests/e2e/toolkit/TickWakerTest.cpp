// The tick source's wake-up on real timers, and the model's timers on it.
// Rates and lateness are printed, never asserted: only that wakes come on
// time or later, once, and that none come when none are asked for.
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "Win32Fixture.h"
#include "toolkit/Platform.h"
#include "toolkit/Timer.h"

namespace e2e {
namespace {

struct TWakeCount {
    int wakes = 0;
    DWORD thread = 0;
    bool otherThread = false;
    int64_t firstAt = 0;
};

void CountWake(void* context) {
    auto* count = static_cast<TWakeCount*>(context);
    if (count->wakes++ == 0) count->firstAt = platform::NowMicros();
    if (GetCurrentThreadId() != count->thread) count->otherThread = true;
}

TEST(TickWaker, WakesTheThreadThatMadeItOnceNoEarlierThanAsked) {
    TWakeCount count{0, GetCurrentThreadId(), false, 0};
    auto waker = platform::CreateTickWaker(&CountWake, &count);
    const int64_t due = platform::NowMicros() + 5000;
    waker->WakeAt(due);
    PumpFor(100);
    EXPECT_EQ(count.wakes, 1);
    EXPECT_FALSE(count.otherThread);
    EXPECT_GE(count.firstAt, due);
    std::printf("[ figures  ] tick waker: woke %.3f ms after the due time\n", (count.firstAt - due) / 1e3);
}

TEST(TickWaker, ALaterDueTimeMovesTheWakeAndDisarmingCancelsIt) {
    TWakeCount count{0, GetCurrentThreadId(), false, 0};
    auto waker = platform::CreateTickWaker(&CountWake, &count);
    waker->WakeAt(platform::NowMicros() + 20000);
    const int64_t moved = platform::NowMicros() + 200000;
    waker->WakeAt(moved);
    PumpFor(100);
    EXPECT_EQ(count.wakes, 0) << "the first due time was replaced";
    PumpFor(200);
    EXPECT_EQ(count.wakes, 1);
    EXPECT_GE(count.firstAt, moved);

    waker->WakeAt(platform::NowMicros() + 20000);
    waker->Disarm();
    PumpFor(100);
    EXPECT_EQ(count.wakes, 1) << "disarmed";
}

TEST(TickWaker, WakesWaitingWhileTheThreadIsBusyComeAsOne) {
    TWakeCount count{0, GetCurrentThreadId(), false, 0};
    auto waker = platform::CreateTickWaker(&CountWake, &count);
    for (int i = 0; i < 3; ++i) {
        waker->WakeAt(platform::NowMicros());
        Sleep(50);  // the wake is posted, and nothing takes it
    }
    Pump();
    EXPECT_EQ(count.wakes, 1);
    waker->Disarm();
}

TEST(TickWaker, NothingThrownInAWakeReachesTheSystem) {
    struct TThrower {
        std::unique_ptr<platform::TTickWaker> waker;
        int wakes = 0;
        static void Wake(void* context) {
            auto* self = static_cast<TThrower*>(context);
            ++self->wakes;
            self->waker->WakeAt(platform::NowMicros() + 1000);
            throw std::runtime_error("tick failed");
        }
    } thrower;
    thrower.waker = platform::CreateTickWaker(&TThrower::Wake, &thrower);
    thrower.waker->WakeAt(platform::NowMicros() + 1000);
    PumpFor(100);
    thrower.waker->Disarm();
    EXPECT_GT(thrower.wakes, 1);
}

class TTickCounter : public TObject {
public:
    int ticks = 0;
    void Tick(TObject*) { ++ticks; }
};

TEST(Timers, AOneMillisecondTimerTicksOnTheThreadsTickSource) {
    TTickCounter counter;
    TTimer timer(nullptr);
    timer.SetInterval(1);
    timer.OnTimer = TNotifyEvent::Bind<&TTickCounter::Tick>(&counter);
    timer.SetEnabled(false);
    const int64_t start = platform::NowMicros();
    timer.SetEnabled(true);
    PumpFor(2000);
    timer.SetEnabled(false);
    const double seconds = (platform::NowMicros() - start) / 1e6;
    std::printf("[ figures  ] 1 ms timer: %.0f ticks per second\n", counter.ticks / seconds);
    EXPECT_GT(counter.ticks, 0);
    const int stopped = counter.ticks;
    PumpFor(100);
    EXPECT_EQ(counter.ticks, stopped);
}

}  // namespace
}  // namespace e2e
