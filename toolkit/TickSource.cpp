#include "toolkit/TickSource.h"

#include <algorithm>

#include "toolkit/Timer.h"

namespace {

thread_local TTickSource* current = nullptr;
thread_local int liveTimers = 0;
thread_local int delivering = 0;  // nesting of DeliverDue on this thread
thread_local bool releasePending = false;

int64_t IntervalMicros(const TTimer* t) { return static_cast<int64_t>(t->Interval()) * 1000; }

// A delivery on this thread. A tick handler may end it with an error; the
// count and a release that waited for the delivery are settled all the same.
class TDelivering {
public:
    TDelivering() { ++delivering; }
    ~TDelivering() {
        if (--delivering == 0 && releasePending) {
            releasePending = false;
            TTickSource::ReleaseForThread();
        }
    }
    TDelivering(const TDelivering&) = delete;
    TDelivering& operator=(const TDelivering&) = delete;
};

}  // namespace

TTickSource::TTickSource() : waker_(platform::CreateTickWaker(&TTickSource::Wake, this)) {}

TTickSource& TTickSource::ForThread() {
    if (current == nullptr) current = new TTickSource();
    return *current;
}

void TTickSource::ReleaseForThread() {
    // A tick handler may end the last timer; the source goes once delivery ends.
    if (delivering > 0) {
        releasePending = true;
        return;
    }
    delete current;
    current = nullptr;
}

void TTickSource::Add(TTimer* timer) {
    Remove(timer);
    entries_.push_back({timer, platform::NowMicros() + IntervalMicros(timer), 0});
    try {
        Rearm();
    } catch (...) {
        // Without a wake-up it must not tick, not even once another timer gets one.
        entries_.pop_back();
        throw;
    }
}

void TTickSource::Remove(TTimer* timer) {
    const auto gone = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.timer == timer; });
    if (gone == entries_.end()) return;
    entries_.erase(gone, entries_.end());
    Rearm();
}

void TTickSource::Rearm() {
    int64_t period = 0;
    for (const Entry& e : entries_) {
        const int64_t p = IntervalMicros(e.timer);
        if (period == 0 || p < period) period = p;
    }
    if (period == armedPeriod_) return;
    if (period == 0) {
        waker_->Disarm();
        armedPeriod_ = 0;
        return;
    }
    waker_->Arm(period);  // a throw leaves the source unarmed, to be tried again
    armedPeriod_ = period;
}

void TTickSource::DeliverDue() {
    const int64_t now = platform::NowMicros();
    const TDelivering delivery;
    for (Entry& e : entries_) e.burst = 0;
    // Earliest due first, each timer at most kMaxBurst times; a timer that a
    // tick enables comes in with a due time in the future.
    for (;;) {
        Entry* next = nullptr;
        for (Entry& e : entries_)
            if (e.due <= now && e.burst < kMaxBurst && (next == nullptr || e.due < next->due)) next = &e;
        if (next == nullptr) break;
        ++next->burst;
        next->due += IntervalMicros(next->timer);
        TTimer* timer = next->timer;
        if (timer->OnTimer) timer->OnTimer(timer);
    }
    // What the burst could not catch up is dropped, keeping each timer's phase.
    for (Entry& e : entries_) {
        const int64_t interval = IntervalMicros(e.timer);
        if (e.due <= now) e.due += ((now - e.due) / interval + 1) * interval;
    }
}

void TTickSource::Wake(void* self) { static_cast<TTickSource*>(self)->DeliverDue(); }

// The source, with its window, is made with the thread's first timer, as
// the editor is made: making it at the first enabling put a window and a
// class into the start click, ahead of the first tick's due time. Without a
// platform timer, the enabling tries again and reports it.
void TimerCreated() {
    ++liveTimers;
    try {
        TTickSource::ForThread();
    } catch (const EOutOfResources&) {
    }
}

void TimerDestroyed() {
    if (--liveTimers == 0) TTickSource::ReleaseForThread();
}
