#include "toolkit/TickSource.h"

#include <algorithm>

#include "toolkit/ThreadRecord.h"
#include "toolkit/Timer.h"

namespace {

// What the timers of a thread share, in the thread's record while the
// thread has a timer or a source.
struct TThreadTicks {
    TTickSource* current = nullptr;
    int boundTimers = 0;
    int delivering = 0;  // nesting of DeliverDue on this thread
    bool releasePending = false;
};

TThreadTicks& Ticks() {
    void*& ticks = ThisThread().ticks;
    if (ticks == nullptr) ticks = new TThreadTicks();
    return *static_cast<TThreadTicks*>(ticks);
}

// The thread's share goes once nothing of its timers is left.
void TidyTicks() {
    TThreadRecord* thread = ThisThreadIfAny();
    auto* ticks = thread != nullptr ? static_cast<TThreadTicks*>(thread->ticks) : nullptr;
    if (ticks == nullptr || ticks->current != nullptr || ticks->boundTimers != 0 || ticks->delivering != 0) return;
    delete ticks;
    thread->ticks = nullptr;
    TidyThisThread();
}

int64_t IntervalMicros(const TTimer* t) { return static_cast<int64_t>(t->Interval()) * 1000; }

// A delivery on this thread. A tick handler may end it with an error; the
// count and a release that waited for the delivery are settled all the same.
class TDelivering {
public:
    TDelivering() { ++Ticks().delivering; }
    ~TDelivering() {
        TThreadTicks& ticks = Ticks();
        if (--ticks.delivering == 0 && ticks.releasePending) {
            ticks.releasePending = false;
            TTickSource::ReleaseForThread();
        }
    }
    TDelivering(const TDelivering&) = delete;
    TDelivering& operator=(const TDelivering&) = delete;
};

}  // namespace

TTickSource::TTickSource() : waker_(platform::CreateTickWaker(&TTickSource::Wake, this)) {}

TTickSource& TTickSource::ForThread() {
    TThreadTicks& ticks = Ticks();
    if (ticks.current == nullptr) ticks.current = new TTickSource();
    return *ticks.current;
}

TTickSource* TTickSource::ForThreadIfAny() {
    const TThreadRecord* thread = ThisThreadIfAny();
    if (thread == nullptr || thread->ticks == nullptr) return nullptr;
    return static_cast<TThreadTicks*>(thread->ticks)->current;
}

void TTickSource::ReleaseForThread() {
    TThreadTicks& ticks = Ticks();
    // A tick handler may end the last timer; the source goes once delivery ends.
    if (ticks.delivering > 0) {
        ticks.releasePending = true;
        return;
    }
    delete ticks.current;
    ticks.current = nullptr;
    TidyTicks();
}

void TTickSource::Add(TTimer* timer, int64_t enabledAt) {
    Remove(timer);
    entries_.push_back({timer, enabledAt + IntervalMicros(timer), 0});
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
    // The removal stands even when the wake-up for the others cannot be
    // had now; the next arming tries again.
    try {
        Rearm();
    } catch (const EOutOfResources&) {
    }
}

bool TTickSource::Delivering() {
    const TThreadRecord* thread = ThisThreadIfAny();
    const auto* ticks = thread != nullptr ? static_cast<const TThreadTicks*>(thread->ticks) : nullptr;
    return ticks != nullptr && ticks->delivering > 0;
}

void TTickSource::Rearm() {
    if (rearmDeferred_ > 0) return;
    if (entries_.empty()) {
        if (armed_) waker_->Disarm();
        armed_ = false;
        return;
    }
    int64_t due = entries_.front().due;
    for (const Entry& e : entries_) due = std::min(due, e.due);
    if (armed_ && due == armedDue_) return;
    armed_ = false;
    waker_->WakeAt(due);  // a throw leaves the source unarmed, to be tried again
    armed_ = true;
    armedDue_ = due;
}

void TTickSource::DeliverDue() {
    const TDelivering delivery;
    ++rearmDeferred_;
    try {
        DeliverDueTicks(platform::NowMicros());
    } catch (...) {
        --rearmDeferred_;
        Rearm();
        throw;
    }
    --rearmDeferred_;
    Rearm();
}

void TTickSource::DeliverDueTicks(int64_t now) {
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

// The waker wakes once per WakeAt.
void TTickSource::Wake(void* self) {
    auto* source = static_cast<TTickSource*>(self);
    source->armed_ = false;
    source->DeliverDue();
}

// The source, with its window, is made with the thread's first bound timer,
// which a form binds when it makes its window: making it at the first
// enabling put a window and a class into the start click, ahead of the first
// tick's due time. Without a platform timer, the enabling tries again and
// reports it.
void TimerBound() {
    ++Ticks().boundTimers;
    try {
        TTickSource::ForThread();
    } catch (const EOutOfResources&) {
    }
}

void TimerUnbound() {
    if (--Ticks().boundTimers == 0) TTickSource::ReleaseForThread();
}
