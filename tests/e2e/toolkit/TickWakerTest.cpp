// The tick source's wake-up on real timers, of either kind, and the model's
// timers on it. Rates and lateness are printed, never asserted: only that
// wakes come on time or later, once, that none come when none are asked
// for, and that a timer resolution asked for is given back.
#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "Win32Fixture.h"
#include "toolkit/Platform.h"
#include "toolkit/Timer.h"
#include "toolkit/win32/TickWaker.h"

namespace e2e {
namespace {

struct TWakeTimerKind {
    const char* name;
    win32::TWakeTimerMaker make;
};

// Each test runs once for each kind of timer. MakeWaker goes through the given maker, so both
// kinds are tested whichever one the system would choose by itself.
class TickWaker : public ::testing::TestWithParam<TWakeTimerKind> {
protected:
    std::unique_ptr<platform::TTickWaker> MakeWaker(platform::TWakeCallback onWake, void* context) const {
        return win32::CreateTickWakerWith(GetParam().make, onWake, context);
    }
};

// The test must set thread to its own id before arming; CountWake compares against it.
struct TWakeCount {
    int wakes = 0;
    DWORD thread = 0;
    bool otherThread = false;
    int64_t firstAt = 0;
};

// Only the first wake records its time, so firstAt stays comparable with the due time when more
// wakes follow. otherThread is never cleared: one wake on a wrong thread is enough to fail.
void CountWake(void* context) {
    auto* count = static_cast<TWakeCount*>(context);
    if (count->wakes++ == 0) count->firstAt = platform::NowMicros();
    if (GetCurrentThreadId() != count->thread) count->otherThread = true;
}

TEST_P(TickWaker, WakesTheThreadThatMadeItOnceNoEarlierThanAsked) {
    TWakeCount count{0, GetCurrentThreadId(), false, 0};
    auto waker = MakeWaker(&CountWake, &count);
    // Due in 5 ms, with messages delivered for 100 ms: a late wake still counts, and a second one
    // would be seen.
    const int64_t due = platform::NowMicros() + 5000;
    waker->WakeAt(due);
    DeliverFor(100);
    EXPECT_EQ(count.wakes, 1);
    EXPECT_FALSE(count.otherThread);
    EXPECT_GE(count.firstAt, due);
    std::printf("[ figures  ] tick waker, %s: woke %.3f ms after the due time\n", GetParam().name,
                (count.firstAt - due) / 1e3);
}

TEST_P(TickWaker, ALaterDueTimeMovesTheWakeAndDisarmingCancelsIt) {
    TWakeCount count{0, GetCurrentThreadId(), false, 0};
    auto waker = MakeWaker(&CountWake, &count);
    waker->WakeAt(platform::NowMicros() + 20000);
    // The first due time, 20 ms, falls well inside the 100 ms delivered next, so a wake that was
    // not replaced would show there. The new one, at 200 ms, falls inside the 200 ms after that.
    const int64_t moved = platform::NowMicros() + 200000;
    waker->WakeAt(moved);
    DeliverFor(100);
    EXPECT_EQ(count.wakes, 0) << "the first due time was replaced";
    DeliverFor(200);
    EXPECT_EQ(count.wakes, 1);
    EXPECT_GE(count.firstAt, moved);

    waker->WakeAt(platform::NowMicros() + 20000);
    // Disarmed before the 20 ms are over; the 100 ms that follow would show a wake that was still
    // pending.
    waker->Disarm();
    DeliverFor(100);
    EXPECT_EQ(count.wakes, 1) << "disarmed";
}

TEST_P(TickWaker, WakesWaitingWhileTheThreadIsBusyComeAsOne) {
    TWakeCount count{0, GetCurrentThreadId(), false, 0};
    auto waker = MakeWaker(&CountWake, &count);
    // Each round asks for a wake that is already due and then sleeps without taking messages.
    // Three wakes fall due this way, and the first delivery must call back just once.
    for (int i = 0; i < 3; ++i) {
        waker->WakeAt(platform::NowMicros());
        Sleep(50);  // the wake is posted, and nothing takes it
    }
    DeliverQueued();
    EXPECT_EQ(count.wakes, 1);
    waker->Disarm();
}

// The thread's hidden window outlives a waker while another user keeps it:
// a wake queued for the ended waker is dropped, another waker's still comes.
TEST_P(TickWaker, AWakeQueuedForAnEndedWakerIsDroppedAndAnothersKept) {
    const auto mailbox = platform::CreateMailbox();
    TWakeCount ended{0, GetCurrentThreadId(), false, 0}, kept{0, GetCurrentThreadId(), false, 0};
    auto endedWaker = MakeWaker(&CountWake, &ended);
    auto keptWaker = MakeWaker(&CountWake, &kept);
    endedWaker->WakeAt(platform::NowMicros());
    keptWaker->WakeAt(platform::NowMicros());
    Sleep(50);  // both wakes are posted, and nothing takes them
    endedWaker.reset();
    DeliverQueued();
    EXPECT_EQ(ended.wakes, 0);
    EXPECT_EQ(kept.wakes, 1);
    keptWaker->Disarm();
}

TEST_P(TickWaker, NothingThrownInAWakeReachesTheSystem) {
    // Arms the next wake before it throws, so a count above one shows that the exception neither
    // left the callback's caller nor stopped later wakes.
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
    // The waker is stored before it is armed, because Wake reaches it through the struct.
    thrower.waker = MakeWaker(&TThrower::Wake, &thrower);
    thrower.waker->WakeAt(platform::NowMicros() + 1000);
    DeliverFor(100);
    // Every wake arms another, so without this the waker would still be armed when the test ends.
    thrower.waker->Disarm();
    EXPECT_GT(thrower.wakes, 1);
}

// The process's timer resolution requests as the system takes them: the
// multimedia library's two calls patched to count, whoever calls them and
// however they were found. They answer as the system does and change nothing.
class TResolutionCalls {
public:
    TResolutionCalls() {
        HMODULE winmm = LoadLibraryW(L"winmm.dll");
        Patch(begin_, winmm, "timeBeginPeriod", &Begin);
        Patch(end_, winmm, "timeEndPeriod", &End);
        held = 0;
        unmatched = 0;
    }
    ~TResolutionCalls() {
        for (TPatch* patch : {&begin_, &end_})
            if (patch->at != nullptr) Write(patch->at, patch->saved);
    }
    TResolutionCalls(const TResolutionCalls&) = delete;
    TResolutionCalls& operator=(const TResolutionCalls&) = delete;

    // Periods asked for and not yet given back; ends of a period never asked for.
    static int Held() { return held; }
    static int Unmatched() { return unmatched; }

private:
    struct TPatch {
        uint8_t* at = nullptr;
        uint8_t saved[5] = {};
    };
    static inline std::atomic<int> held{0}, unmatched{0};
    static inline std::atomic<UINT> period{0};

    static MMRESULT WINAPI Begin(UINT asked) {
        period = asked;
        ++held;
        return TIMERR_NOERROR;
    }
    static MMRESULT WINAPI End(UINT given) {
        if (given != period || held == 0) ++unmatched;
        --held;
        return TIMERR_NOERROR;
    }
    static void Write(uint8_t* at, const uint8_t (&bytes)[5]) {
        DWORD was = 0;
        VirtualProtect(at, sizeof bytes, PAGE_EXECUTE_READWRITE, &was);
        std::memcpy(at, bytes, sizeof bytes);
        VirtualProtect(at, sizeof bytes, was, &was);
        FlushInstructionCache(GetCurrentProcess(), at, sizeof bytes);
    }
    // A jump to the counter over the call's first five bytes.
    static void Patch(TPatch& patch, HMODULE library, const char* name, MMRESULT(WINAPI* counter)(UINT)) {
        patch.at = reinterpret_cast<uint8_t*>(GetProcAddress(library, name));
        ASSERT_NE(patch.at, nullptr) << name;
        std::memcpy(patch.saved, patch.at, sizeof patch.saved);
        uint8_t jump[5] = {0xE9};
        const int32_t distance = int32_t(reinterpret_cast<uintptr_t>(counter) - reinterpret_cast<uintptr_t>(patch.at + 5));
        std::memcpy(jump + 1, &distance, sizeof distance);
        Write(patch.at, jump);
    }

    TPatch begin_, end_;
};

// Only the pool timer asks for a timer resolution: from its first due time
// until it is disarmed or the waker goes, whatever came between.
TEST_P(TickWaker, ATimerResolutionIsHeldOnlyWhileArmed) {
    const bool asks = GetParam().make == &win32::MakeResolutionWakeTimer;
    const TResolutionCalls system;
    TWakeCount count{0, GetCurrentThreadId(), false, 0};
    auto waker = MakeWaker(&CountWake, &count);
    EXPECT_EQ(TResolutionCalls::Held(), 0) << "made, not armed";
    for (int round = 0; round < 2; ++round) {
        waker->WakeAt(platform::NowMicros() + 50000);
        waker->WakeAt(platform::NowMicros() + 5000);
        EXPECT_EQ(TResolutionCalls::Held(), asks ? 1 : 0) << "armed, the wake moved";
        DeliverFor(100);
        EXPECT_EQ(count.wakes, round + 1);
        EXPECT_EQ(TResolutionCalls::Held(), asks ? 1 : 0) << "woken, still armed";
        waker->Disarm();
        EXPECT_EQ(TResolutionCalls::Held(), 0) << "disarmed";
    }
    waker->Disarm();
    waker->WakeAt(platform::NowMicros() + 100000);
    waker.reset();
    EXPECT_EQ(TResolutionCalls::Held(), 0) << "gone while armed";
    EXPECT_EQ(TResolutionCalls::Unmatched(), 0) << "each end gives back a period asked for";
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, TickWaker,
                         ::testing::Values(TWakeTimerKind{"HighResolutionTimer", &win32::MakeHighResolutionWakeTimer},
                                           TWakeTimerKind{"PoolTimerWithResolution", &win32::MakeResolutionWakeTimer}),
                         [](const auto& info) { return std::string(info.param.name); });

// Wine takes any timer flag, and its waitable timers wake on the
// millisecond: a flag that is not checked says nothing.
TEST(WakeTimerChoice, ASystemThatTakesAnyTimerFlagGetsPoolTimers) {
    // A system that checks its flags refuses this one and returns null, and the test is skipped. A
    // handle means the flag was let through, so success in making a timer with a flag proves
    // nothing about its precision.
    HANDLE unknown = CreateWaitableTimerExW(nullptr, nullptr, 0x40000000, TIMER_ALL_ACCESS);
    if (unknown == nullptr) GTEST_SKIP() << "this system checks timer flags";
    CloseHandle(unknown);
    EXPECT_FALSE(win32::HasHighResolutionTimers());
    EXPECT_EQ(win32::ChosenWakeTimer(), &win32::MakeResolutionWakeTimer);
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
    // Kept off until the start time is taken, so no tick counts before the measured span.
    timer.SetEnabled(false);
    const int64_t start = platform::NowMicros();
    timer.SetEnabled(true);
    DeliverFor(2000);
    timer.SetEnabled(false);
    // The time really elapsed, not the 2000 ms asked for, since the delivery may run longer;
    // microseconds divided by 1e6 give seconds.
    const double seconds = (platform::NowMicros() - start) / 1e6;
    std::printf("[ figures  ] 1 ms timer: %.0f ticks per second\n", counter.ticks / seconds);
    EXPECT_GT(counter.ticks, 0);
    // Read after the timer is switched off: a tick still waiting at that moment would raise the
    // count during the next 100 ms.
    const int stopped = counter.ticks;
    DeliverFor(100);
    EXPECT_EQ(counter.ticks, stopped);
}

}  // namespace
}  // namespace e2e
