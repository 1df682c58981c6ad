// The tick source's wake-up: a multimedia timer (the steadiest ~1 ms timer
// under Wine) posts one wake at a time to a hidden window of the thread that
// made the waker, whose handler runs the toolkit's ticks there.
#include <atomic>

#include "toolkit/Platform.h"
#include "toolkit/Timer.h"
#include "toolkit/win32/Win32.h"

#include <mmsystem.h>

namespace platform {

namespace {

constexpr const char* kWakerClass = "KestroTickWaker";
constexpr UINT kWake = WM_APP + 1;

class TMultimediaTickWaker final : public TTickWaker {
public:
    TMultimediaTickWaker(TWakeCallback onWake, void* context) : onWake_(onWake), context_(context) {
        win32::RegisterClassOnce(kWakerClass, WindowProc);
        window_ = CreateWindowExA(0, kWakerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, win32::ModuleInstance(),
                                  nullptr);
        if (window_ == nullptr) throw EOutOfResources("Not enough timers available");
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~TMultimediaTickWaker() override {
        Disarm();
        DestroyWindow(window_);
    }

    void Arm(int64_t periodMicros) override {
        Disarm();
        const auto periodMs = static_cast<UINT>(periodMicros < 1000 ? 1 : (periodMicros + 500) / 1000);
        timeBeginPeriod(1);
        timer_ = timeSetEvent(periodMs, 0, TimerFired, reinterpret_cast<DWORD_PTR>(this),
                              TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
        if (timer_ == 0) {
            timeEndPeriod(1);
            throw EOutOfResources("Not enough timers available");
        }
    }

    void Disarm() override {
        if (timer_ == 0) return;
        timeKillEvent(timer_);  // waits for a callback under way
        timeEndPeriod(1);
        timer_ = 0;
    }

private:
    // On the timer's own thread: wake the window unless a wake is waiting.
    static void CALLBACK TimerFired(UINT, UINT, DWORD_PTR self, DWORD_PTR, DWORD_PTR) {
        auto* waker = reinterpret_cast<TMultimediaTickWaker*>(self);
        if (waker->pending_.exchange(true)) return;
        if (!PostMessageA(waker->window_, kWake, 0, 0)) waker->pending_ = false;
    }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != kWake) return DefWindowProcA(hwnd, message, wParam, lParam);
        auto* waker = reinterpret_cast<TMultimediaTickWaker*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (waker == nullptr) return 0;
        waker->pending_ = false;
        // A wake posted before Disarm finds the waker disarmed.
        if (waker->timer_ == 0) return 0;
        // The ticks may delete the waker: nothing of it is used after this.
        return win32::Guarded(0, [waker] {
            waker->onWake_(waker->context_);
            return 0;
        });
    }

    TWakeCallback onWake_;
    void* context_;
    HWND window_ = nullptr;
    UINT timer_ = 0;
    std::atomic<bool> pending_{false};
};

}  // namespace

std::unique_ptr<TTickWaker> CreateTickWaker(TWakeCallback onWake, void* context) {
    return std::make_unique<TMultimediaTickWaker>(onWake, context);
}

}  // namespace platform
