#include "toolkit/TickSource.h"

#include <algorithm>
#include <limits>

#include "toolkit/ThreadRecord.h"
#include "toolkit/Timer.h"

namespace {

constexpr int64_t kNoTime = std::numeric_limits<int64_t>::max();

// What the timers of a thread share, in the thread's record while the
// thread has a timer or a source. It owns the source, which lives while a
// timer of the thread is bound or a delivery of its ticks runs (a tick may
// end the last timer); EndWhenUnused is the one place they go.
struct TThreadTicks {
    std::unique_ptr<TTickSource> source;
    int boundTimers = 0;
    int delivering = 0;  // nesting of DeliverDue on this thread
};

TThreadTicks* TicksIfAny() {
    const TThreadRecord* thread = ThisThreadIfAny();
    return thread != nullptr ? static_cast<TThreadTicks*>(thread->ticks) : nullptr;
}

TThreadTicks& Ticks() {
    void*& ticks = ThisThread().ticks;
    if (ticks == nullptr) ticks = new TThreadTicks();
    return *static_cast<TThreadTicks*>(ticks);
}

void EndWhenUnused() {
    TThreadTicks* ticks = TicksIfAny();
    if (ticks == nullptr || ticks->boundTimers != 0 || ticks->delivering != 0) return;
    ThisThreadIfAny()->ticks = nullptr;
    delete ticks;
    TidyThisThread();
}

int64_t IntervalMicros(const TTimer* t) { return static_cast<int64_t>(t->Interval()) * 1000; }

// A form's timers are one instance's; a timer of no form is one of its own.
const void* InstanceOf(const TTimer* t) {
    return t->Owner() != nullptr ? static_cast<const void*>(t->Owner()) : static_cast<const void*>(t);
}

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

// A delivery on this thread. A tick handler may end it with an error, or
// end the thread's last timer; the count and the source's end are settled
// all the same, once the delivery is over.
class TDelivering {
public:
    TDelivering() { ++Ticks().delivering; }
    ~TDelivering() {
        --Ticks().delivering;
        EndWhenUnused();
    }
    TDelivering(const TDelivering&) = delete;
    TDelivering& operator=(const TDelivering&) = delete;
};

}  // namespace

TTickSource::TTickSource() : waker_(platform::CreateTickWaker(&TTickSource::Wake, this)) {}

TTickSource& TTickSource::ForThread() {
    TThreadTicks& ticks = Ticks();
    if (ticks.source == nullptr) ticks.source.reset(new TTickSource());
    return *ticks.source;
}

TTickSource* TTickSource::ForThreadIfAny() {
    const TThreadTicks* ticks = TicksIfAny();
    return ticks != nullptr ? ticks->source.get() : nullptr;
}

bool TTickSource::Delivering() {
    const TThreadTicks* ticks = TicksIfAny();
    return ticks != nullptr && ticks->delivering > 0;
}

void TTickSource::Add(TTimer* timer, int64_t enabledAt) {
    Remove(timer);
    // A timer that a tick enables counts from that tick's due time, so a late
    // or coarse wake gives it what a wake on time would have.
    const int64_t startedAt = tickDue_ ? *tickDue_ : enabledAt;
    const int64_t interval = IntervalMicros(timer);
    const auto grid = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.timer != nullptr && e.interval == interval; });
    const bool hasGrid = grid != entries_.end();
    const int64_t due = tick_policy::JoinedDue(startedAt, interval, hasGrid, hasGrid ? grid->due : 0);
    entries_.push_back({timer, InstanceOf(timer), interval, due, false});
    if (depth_ > 0) {
        moved_ = true;  // the delivery arms at its end
        return;
    }
    try {
        Rearm();
    } catch (...) {
        // Without a wake-up it must not tick, not even once another timer gets one.
        entries_.pop_back();
        throw;
    }
}

void TTickSource::Remove(TTimer* timer) {
    bool found = false;
    for (Entry& e : entries_) {
        if (e.timer != timer) continue;
        found = true;
        e.timer = nullptr;
    }
    if (!found) return;
    // Inside a delivery the entries stay where they are until it ends.
    if (depth_ > 0) {
        removedInside_ = moved_ = true;
        return;
    }
    Compact();
    // The removal stands even when the wake-up for the others cannot be
    // had now; the next arming tries again.
    try {
        Rearm();
    } catch (const EOutOfResources&) {
    }
}

void TTickSource::Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.timer == nullptr; }),
                   entries_.end());
    removedInside_ = false;
}

bool TTickSource::Ticking(const void* instance) const {
    return std::find(ticking_.begin(), ticking_.end(), instance) != ticking_.end();
}

bool TTickSource::PassOver(Entry& e) {
    if (!Waiting(e)) return false;
    if (e.timer != nullptr) e.paused = pausedAny_ = true;
    return true;
}

void TTickSource::Rearm() {
    int64_t due = kNoTime;
    for (Entry& e : entries_)
        if (!PassOver(e)) due = std::min(due, e.due);
    if (due != kNoTime) {
        ArmAt(due);
        return;
    }
    if (armed_) waker_->Disarm();
    armed_ = false;
}

void TTickSource::ArmAt(int64_t due) {
    if (armed_ && due == armedDue_) return;
    armed_ = false;
    waker_->WakeAt(due);  // a throw leaves the source unarmed, to be tried again
    armed_ = true;
    armedDue_ = due;
}

void TTickSource::DeliverDue() {
    const TDelivering delivery;  // first made, last ended: the source may end with it
    const int64_t now = platform::NowMicros();
    ++depth_;
    // The wake asked for at the start stands unless the ticks changed the
    // timers; a delivery inside a tick's loop leaves the outer one to look.
    auto settle = [this](bool failed) {
        const bool nested = --depth_ > 0;
        if (!nested && removedInside_) Compact();
        if (moved_ || failed) Rearm();
        moved_ = nested;
    };
    try {
        for (int64_t point = CatchUp(now); point <= now;) point = Pass(point);
    } catch (...) {
        settle(true);
        throw;
    }
    settle(false);
}

// Drops what the wake no longer catches up, and asks for the next wake
// before any tick runs; answers the earliest due time.
int64_t TTickSource::CatchUp(int64_t now) {
    int64_t first = kNoTime, next = kNoTime;
    for (Entry& e : entries_) {
        if (PassOver(e)) continue;
        e.due = tick_policy::CaughtUpDue(e.due, e.interval, now);
        first = std::min(first, e.due);
        next = std::min(next, tick_policy::FirstDueAfter(e.due, e.interval, now));
    }
    if (next != kNoTime) ArmAt(next);
    return first;
}

// Ticks every entry due at Point, in order; answers the earliest due time
// after it. Ticks may add entries (at the end) and remove them (marked).
int64_t TTickSource::Pass(int64_t point) {
    int64_t next = kNoTime;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (PassOver(entries_[i])) continue;
        if (entries_[i].due == point) Tick(entries_[i]);
        const Entry& e = entries_[i];  // the tick may have moved the entries
        if (e.timer != nullptr) next = std::min(next, e.due);
    }
    return next;
}

void TTickSource::Tick(Entry& e) {
    // Ended however the handler ends: the instance's waiting timers go on.
    struct TTicking {
        TTickSource& source;
        const void* instance;
        ~TTicking() {
            source.ticking_.pop_back();
            source.Resume(instance);
        }
    };
    TTimer* timer = e.timer;
    const TTickScope tick(tickDue_, e.due);
    e.due += e.interval;
    ticking_.push_back(e.instance);
    const TTicking ticking{*this, e.instance};
    if (timer->OnTimer) timer->OnTimer(timer);
}

// Once no tick of the instance runs, its timers that waited go on from
// their grid.
void TTickSource::Resume(const void* instance) {
    if (!pausedAny_ || Ticking(instance)) return;
    const int64_t now = platform::NowMicros();
    pausedAny_ = false;
    for (Entry& e : entries_) {
        if (e.paused && e.instance == instance) {
            e.paused = false;
            if (e.timer != nullptr) e.due = tick_policy::ResumedDue(e.due, e.interval, now);
            moved_ = true;
        }
        pausedAny_ = pausedAny_ || e.paused;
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
    --Ticks().boundTimers;
    EndWhenUnused();
}
