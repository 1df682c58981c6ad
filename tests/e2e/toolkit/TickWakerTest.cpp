// The tick source's wake-up on real timers, and the model's timers on it.
// Rates are printed, never asserted: only that ticks come, and that none
// come when none are asked for.
#include <cstdio>

#include "Win32Fixture.h"
#include "toolkit/Platform.h"
#include "toolkit/Timer.h"

namespace e2e {
namespace {

struct TWakeCount {
    int wakes = 0;
    DWORD thread = 0;
    bool otherThread = false;
};

void CountWake(void* context) {
    auto* count = static_cast<TWakeCount*>(context);
    ++count->wakes;
    if (GetCurrentThreadId() != count->thread) count->otherThread = true;
}

TEST(TickWaker, WakesTheThreadThatMadeItAboutEveryMillisecond) {
    TWakeCount count{0, GetCurrentThreadId(), false};
    auto waker = platform::CreateTickWaker(&CountWake, &count);
    const int64_t start = platform::NowMicros();
    waker->Arm(1000);
    PumpFor(1000);
    waker->Disarm();
    const double seconds = (platform::NowMicros() - start) / 1e6;
    std::printf("[ figures  ] tick waker: %.0f wakes per second asked at 1 ms\n", count.wakes / seconds);
    EXPECT_GT(count.wakes, 0);
    EXPECT_FALSE(count.otherThread);
}

TEST(TickWaker, DisarmedItWakesNoMore) {
    TWakeCount count{0, GetCurrentThreadId(), false};
    auto waker = platform::CreateTickWaker(&CountWake, &count);
    waker->Arm(1000);
    PumpFor(50);
    waker->Disarm();
    const int atDisarm = count.wakes;
    PumpFor(200);
    EXPECT_EQ(count.wakes, atDisarm);
}

TEST(TickWaker, WakesWaitingWhileTheThreadIsBusyComeAsOne) {
    TWakeCount count{0, GetCurrentThreadId(), false};
    auto waker = platform::CreateTickWaker(&CountWake, &count);
    waker->Arm(1000);
    PumpFor(20);
    const int before = count.wakes;
    Sleep(100);  // a hundred periods without a message loop
    Pump();
    EXPECT_LE(count.wakes - before, 3);
    waker->Disarm();
}

TEST(TickWaker, NothingThrownInAWakeReachesTheSystem) {
    struct Thrower {
        static void Wake(void* context) {
            ++*static_cast<int*>(context);
            throw std::runtime_error("tick failed");
        }
    };
    int wakes = 0;
    auto waker = platform::CreateTickWaker(&Thrower::Wake, &wakes);
    waker->Arm(1000);
    PumpFor(100);
    waker->Disarm();
    EXPECT_GT(wakes, 1);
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
