// The tick source's wake-up: a platform timer, set afresh for each due time,
// whose callback posts one wake at a time to the hidden window of the thread
// that made the waker, where the toolkit's ticks run. The
// timer is a high-resolution one where the system has it, else a pool timer
// with the finest timer resolution asked for while it runs; both keep
// sub-millisecond due times, where a message timer wakes on a grid of its
// own, up to a whole interval after the tick fell due.
#include "toolkit/win32/TickWaker.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "toolkit/Timer.h"
#include "toolkit/win32/ThreadWindow.h"
#include "toolkit/win32/TickFrames.h"

namespace win32 {

namespace {

class TPoolTickWaker final : public platform::TTickWaker {
public:
    TPoolTickWaker(TWakeTimerMaker makeTimer, platform::TWakeCallback onWake, void* context)
        : makeTimer_(makeTimer), onWake_(onWake), context_(context), window_(TThreadWindow::Enter()) {
        // Made with the window, ahead of the first due time: making it there
        // made the first wake late. Without one, WakeAt tries again.
        timer_ = makeTimer_(&TimerFired, this);
    }

    // Once the timer's callbacks have ended no wake comes; one still queued
    // for this waker is dropped, another waker's of the thread posted again.
    ~TPoolTickWaker() override {
        timer_.reset();
        std::vector<void*> others;
        window_.TakeQueued(kWakeMessage, [&](TWindowWork, void* waker) {
            if (waker != this) others.push_back(waker);
        });
        for (void* waker : others) window_.Post(kWakeMessage, &Woken, waker);
        window_.Leave();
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
        if (!waker->window_.Post(kWakeMessage, &Woken, waker)) waker->pending_ = false;
    }

    // On the waker's thread. The ticks may delete the waker: nothing of it
    // is used after them.
    static void Woken(void* self) {
        auto* waker = static_cast<TPoolTickWaker*>(self);
        waker->pending_ = false;
        // A wake posted before Disarm finds the waker disarmed.
        if (!waker->armed_) return;
        waker->onWake_(waker->context_);
        RunFramePass();
    }

    TWakeTimerMaker makeTimer_;
    platform::TWakeCallback onWake_;
    void* context_;
    TThreadWindow& window_;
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
