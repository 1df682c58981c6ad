// A high-resolution waitable timer, waited for by the system's pool.
#include "toolkit/win32/Win32.h"
#include "toolkit/win32/WakeTimer.h"

namespace win32 {

namespace {

// Not in the toolchain's headers yet.
constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD kUnknownFlag = 0x40000000;

bool TakesTimerFlags(DWORD flags) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, flags, TIMER_ALL_ACCESS);
    if (timer == nullptr) return false;
    CloseHandle(timer);
    return true;
}

class THighResolutionWakeTimer final : public TWakeTimer {
public:
    THighResolutionWakeTimer(HANDLE timer, TWakeTimerFired fired, void* context)
        : timer_(timer), fired_(fired), context_(context), wait_(CreateThreadpoolWait(Signalled, this, nullptr)) {}

    ~THighResolutionWakeTimer() override {
        if (wait_ != nullptr) {
            SetThreadpoolWait(wait_, nullptr, nullptr);
            WaitForThreadpoolWaitCallbacks(wait_, TRUE);
            CloseThreadpoolWait(wait_);
        }
        CloseHandle(timer_);
    }

    bool Made() const { return wait_ != nullptr; }

    // A pool wait ends with its one callback, so each Set waits afresh.
    void Set(int64_t waitMicros) override {
        LARGE_INTEGER due;
        due.QuadPart = -(waitMicros * 10 + 1);  // relative, in 100 ns units
        SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
        SetThreadpoolWait(wait_, timer_, nullptr);
    }

    void Cancel() override {
        SetThreadpoolWait(wait_, nullptr, nullptr);
        CancelWaitableTimer(timer_);
    }

private:
    static void CALLBACK Signalled(PTP_CALLBACK_INSTANCE, void* self, PTP_WAIT, TP_WAIT_RESULT) {
        auto* timer = static_cast<THighResolutionWakeTimer*>(self);
        timer->fired_(timer->context_);
    }

    HANDLE timer_;
    TWakeTimerFired fired_;
    void* context_;
    PTP_WAIT wait_;
};

}  // namespace

std::unique_ptr<TWakeTimer> MakeHighResolutionWakeTimer(TWakeTimerFired fired, void* context) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    if (timer == nullptr) return nullptr;
    auto wake = std::make_unique<THighResolutionWakeTimer>(timer, fired, context);
    if (!wake->Made()) return nullptr;  // the timer's handle goes with it
    return wake;
}

// A system without high-resolution timers refuses their flag as one it does
// not know; one that takes any flag at all has not said it has them. Wine
// takes any, and its waitable timers wake on the millisecond, while its pool
// timers keep sub-millisecond times.
bool HasHighResolutionTimers() { return !TakesTimerFlags(kUnknownFlag) && TakesTimerFlags(kHighResolution); }

}  // namespace win32
