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

// The due time of the tick whose handler runs, for the timers it enables.
class TTickScope {
public:
    TTickScope(std::optional<int64_t>& slot, int64_t due) : slot_(slot), outer_(slot) { slot_ = due; }
    ~TTickScope() { slot_ = outer_; }
    TTickScope(const TTickScope&) = delete;
    TTickScope& operator=(const TTickScope&) = delete;

private:
    std::optional<int64_t>& slot_;
    std::optional<int64_t> outer_;
};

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
    // A timer that a tick enables counts from that tick's due time, so a late
    // or coarse wake gives it what a wake on time would have.
    const int64_t startedAt = tickDue_ ? *tickDue_ : enabledAt;
    const int64_t interval = IntervalMicros(timer);
    entries_.push_back({timer, interval, FirstDue(interval, startedAt)});
    try {
        Rearm();
    } catch (...) {
        // Without a wake-up it must not tick, not even once another timer gets one.
        entries_.pop_back();
        throw;
    }
}

// Timers of one interval share one grid of due times, so one wake serves
// them all: a timer joins at the first grid point one interval or more after
// its enabling, and the first of its interval starts the grid there.
int64_t TTickSource::FirstDue(int64_t interval, int64_t enabledAt) const {
    const int64_t earliest = enabledAt + interval;
    for (const Entry& e : entries_) {
        if (e.interval != interval) continue;
        // One 64-bit remainder, a call into the run-time on this processor.
        const int64_t phase = (e.due - earliest) % interval;
        return earliest + (phase < 0 ? phase + interval : phase);
    }
    return earliest;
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

// What a wake no longer catches up is dropped, keeping the phase.
void TTickSource::DropStale(Entry& e, int64_t now) {
    const int64_t dropped = now - std::max(kCatchUpMicros, e.interval);  // and every tick before
    if (e.due <= dropped) e.due += ((dropped - e.due) / e.interval + 1) * e.interval;
}

void TTickSource::DeliverDueTicks(int64_t now) {
    for (Entry& e : entries_) DropStale(e, now);
    // Earliest due first, the first added among equals; a timer that a tick
    // enables is due one interval after that tick, which may still be by now.
    for (;;) {
        Entry* next = nullptr;
        for (Entry& e : entries_)
            if (e.due <= now && (next == nullptr || e.due < next->due)) next = &e;
        if (next == nullptr) break;
        const TTickScope tick(tickDue_, next->due);
        next->due += next->interval;
        TTimer* timer = next->timer;
        if (timer->OnTimer) timer->OnTimer(timer);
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
