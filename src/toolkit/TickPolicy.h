// When a thread's tick source ticks its timers: the rules, as functions of
// times alone (microseconds of the platform's clock). The source keeps, for
// each enabled timer, its interval and the due time of its next tick; a
// timer's grid is its due time plus or minus whole intervals.
#pragma once

#include <cstdint>

namespace tick_policy {

// The join rule. Timers of one interval share one grid of due times, so one
// wake serves them all: a timer enabled at EnabledAt joins at the first
// point of the grid one interval or more after its enabling. GridPoint is
// the due time of a timer of that interval; the first of its interval
// (HasGrid false) starts the grid one interval after its enabling.
constexpr int64_t JoinedDue(int64_t enabledAt, int64_t interval, bool hasGrid, int64_t gridPoint) {
    const int64_t earliest = enabledAt + interval;
    if (!hasGrid) return earliest;
    // One 64-bit remainder, a call into the run-time on this processor.
    const int64_t phase = (gridPoint - earliest) % interval;
    return earliest + (phase < 0 ? phase + interval : phase);
}

// The next wake. A wake at Now delivers, grid point by grid point from the
// earliest, every tick due by Now: at each point each timer due there ticks
// once, in the order the timers were enabled (a timer a tick enables is due
// an interval after that tick, which may still be by Now). Its timers then
// stand each at the first point of its grid after Now, and the next wake is
// the earliest of those, asked for before the first tick runs, so that the
// wakes go on while a tick's host call runs a loop. Answers that point of
// one timer's grid (Due itself when it is after Moment).
constexpr int64_t FirstDueAfter(int64_t due, int64_t interval, int64_t moment) {
    if (due > moment) return due;
    // A wake on time moves each timer one interval on, without a division.
    if (due + interval > moment) return due + interval;
    return due + ((moment - due) / interval + 1) * interval;
}

// The catch-up. A wake gives each timer the ticks that fell due in the last
// 50 ms (a timer of a longer interval, its latest), so one coarse or late
// wake loses none: Windows wakes on a 15.625 ms grid when nothing finer can
// be had, Wine's timer threads stall for up to 15 ms. A host that stalls for
// seconds gets at most 50 ticks of a 1 ms timer; what is older is dropped,
// keeping the timer's phase. Answers the due time the wake starts from.
constexpr int64_t kCatchUpMicros = 50000;
constexpr int64_t CaughtUpDue(int64_t due, int64_t interval, int64_t now) {
    return FirstDueAfter(due, interval, now - (interval > kCatchUpMicros ? interval : kCatchUpMicros));
}

// The pause. No tick of an instance runs inside another tick of the same
// instance (a loop the host runs inside a call of that tick): its timers
// wait, and once that tick returns at Now they go on from their grid, with
// the latest tick that fell due meanwhile, no burst of the others.
constexpr int64_t ResumedDue(int64_t due, int64_t interval, int64_t now) {
    return FirstDueAfter(due, interval, now - interval);
}

}  // namespace tick_policy
