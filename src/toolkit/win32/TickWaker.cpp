// The tick source's wake-up: a platform timer, set afresh for each due time,
// whose callback posts one wake at a time to a hidden window of the thread
// that made the waker, whose handler runs the toolkit's ticks there. The
// timer is a high-resolution one where the system has it, else a pool timer
// with the finest timer resolution asked for while it runs; both keep
// sub-millisecond due times, where a message timer wakes on a grid of its
// own, up to a whole interval after the tick fell due.
#include "toolkit/win32/TickWaker.h"

#include <algorithm>
#include <atomic>

#include "toolkit/Guarded.h"
#include "toolkit/ModuleEntry.h"
#include "toolkit/Timer.h"
#include "toolkit/win32/TickFrames.h"
#include "toolkit/win32/Win32.h"

namespace win32 {

namespace {

constexpr const char* kWakerClass = "KestroTickWaker";
constexpr UINT kWake = WM_APP + 1;

class TPoolTickWaker final : public platform::TTickWaker {
public:
    TPoolTickWaker(TWakeTimerMaker makeTimer, platform::TWakeCallback onWake, void* context)
        : makeTimer_(makeTimer), onWake_(onWake), context_(context) {
        RegisterClassOnce(kWakerClass, WindowProc);
        window_ = CreateWindowExA(0, kWakerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr);
        if (window_ == nullptr) throw EOutOfResources("Not enough timers available");
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Made with the window, ahead of the first due time: making it there
        // made the first wake late. Without one, WakeAt tries again.
        timer_ = makeTimer_(&TimerFired, this);
    }

    ~TPoolTickWaker() override {
        timer_.reset();  // its callbacks end first
        DestroyWindow(window_);
    }

    // Once the timer is made, re-setting it at every wake cannot fail.
    void WakeAt(int64_t dueMicros) override {
        if (timer_ == nullptr) timer_ = makeTimer_(&TimerFired, this);
        if (timer_ == nullptr) throw EOutOfResources("Not enough timers available");
        timer_->Set(std::max<int64_t>(dueMicros - platform::NowMicros(), 0));
        armed_ = true;
    }

    // No wake comes after this one: the bars show where the ticks left them.
    void Disarm() override {
        armed_ = false;
        if (timer_ != nullptr) timer_->Cancel();
        RunFramePassNow();
    }

private:
    // On a pool thread: wake the window unless a wake is waiting.
    static void TimerFired(void* self) {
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
        if (!waker->armed_) return 0;
        // The ticks may delete the waker: nothing of it is used after this.
        return Guarded("a tick source's wake", LRESULT{0}, [waker] {
            const TModuleEntry entry;
            waker->onWake_(waker->context_);
            RunFramePass();
            return 0;
        });
    }

    TWakeTimerMaker makeTimer_;
    platform::TWakeCallback onWake_;
    void* context_;
    HWND window_ = nullptr;
    std::unique_ptr<TWakeTimer> timer_;
    bool armed_ = false;  // set since the last Disarm; this thread's alone
    std::atomic<bool> pending_{false};
};

}  // namespace

std::unique_ptr<platform::TTickWaker> CreateTickWakerWith(TWakeTimerMaker makeTimer, platform::TWakeCallback onWake,
                                                          void* context) {
    return std::make_unique<TPoolTickWaker>(makeTimer, onWake, context);
}

}  // namespace win32

namespace platform {

std::unique_ptr<TTickWaker> CreateTickWaker(TWakeCallback onWake, void* context) {
    return win32::CreateTickWakerWith(win32::ChosenWakeTimer(), onWake, context);
}

}  // namespace platform
