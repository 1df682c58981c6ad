// The tick source's wake-up: a thread-pool timer, set afresh for each due
// time, posts one wake at a time to a hidden window of the thread that made
// the waker, whose handler runs the toolkit's ticks there. Pool timers keep
// sub-millisecond due times under Wine, where a multimedia or message timer
// wakes on its own millisecond grid, up to a whole interval after the tick
// fell due.
#include <algorithm>
#include <atomic>

#include "toolkit/ModuleEntry.h"
#include "toolkit/Platform.h"
#include "toolkit/Timer.h"
#include "toolkit/win32/Win32.h"

namespace platform {

namespace {

constexpr const char* kWakerClass = "KestroTickWaker";
constexpr UINT kWake = WM_APP + 1;

class TPoolTickWaker final : public TTickWaker {
public:
    TPoolTickWaker(TWakeCallback onWake, void* context) : onWake_(onWake), context_(context) {
        win32::RegisterClassOnce(kWakerClass, WindowProc);
        window_ = CreateWindowExA(0, kWakerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, win32::ModuleInstance(),
                                  nullptr);
        if (window_ == nullptr) throw EOutOfResources("Not enough timers available");
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~TPoolTickWaker() override {
        Disarm();
        DestroyWindow(window_);
    }

    // The pool timer is made at the first due time and kept until disarmed,
    // so re-setting it at every wake cannot fail.
    void WakeAt(int64_t dueMicros) override {
        if (timer_ == nullptr) timer_ = CreateThreadpoolTimer(TimerFired, this, nullptr);
        if (timer_ == nullptr) throw EOutOfResources("Not enough timers available");
        // Relative, in 100 ns units: the pool's absolute times are wall-clock times.
        const int64_t wait = std::max<int64_t>(dueMicros - NowMicros(), 0) * 10 + 1;
        ULARGE_INTEGER relative;
        relative.QuadPart = static_cast<ULONGLONG>(-wait);
        FILETIME due{relative.LowPart, relative.HighPart};
        SetThreadpoolTimer(timer_, &due, 0, 0);
    }

    void Disarm() override {
        if (timer_ == nullptr) return;
        SetThreadpoolTimer(timer_, nullptr, 0, 0);
        WaitForThreadpoolTimerCallbacks(timer_, TRUE);  // a callback under way ends first
        CloseThreadpoolTimer(timer_);
        timer_ = nullptr;
    }

private:
    // On a pool thread: wake the window unless a wake is waiting.
    static void CALLBACK TimerFired(PTP_CALLBACK_INSTANCE, void* self, PTP_TIMER) {
        auto* waker = static_cast<TPoolTickWaker*>(self);
        if (waker->pending_.exchange(true)) return;
        if (!PostMessageA(waker->window_, kWake, 0, 0)) waker->pending_ = false;
    }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != kWake) return DefWindowProcA(hwnd, message, wParam, lParam);
        auto* waker = reinterpret_cast<TPoolTickWaker*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (waker == nullptr) return 0;
        waker->pending_ = false;
        // A wake posted before Disarm finds the waker disarmed.
        if (waker->timer_ == nullptr) return 0;
        // The ticks may delete the waker: nothing of it is used after this.
        return win32::Guarded(0, [waker] {
            const TModuleEntry entry;
            waker->onWake_(waker->context_);
            return 0;
        });
    }

    TWakeCallback onWake_;
    void* context_;
    HWND window_ = nullptr;
    PTP_TIMER timer_ = nullptr;
    std::atomic<bool> pending_{false};
};

}  // namespace

std::unique_ptr<TTickWaker> CreateTickWaker(TWakeCallback onWake, void* context) {
    return std::make_unique<TPoolTickWaker>(onWake, context);
}

}  // namespace platform
