/*
 * Makes one pass over a run's tick times, gathering an interval and a lateness for each in
 * microseconds, then sorts each list for its percentiles in milliseconds.
 */
#include "bench/TickFigures.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest rank: the smallest value with at least the share p at or below it.
double Percentile(std::vector<int64_t> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Four values at p 0.5 give rank 2, the second smallest; p 0 gives rank 0, raised to 1 so that
    // it picks the minimum.
    const size_t rank = static_cast<size_t>(std::ceil(p * values.size()));
    return static_cast<double>(values[std::max<size_t>(rank, 1) - 1]);
}

}  // namespace

TTickFigures FiguresOf(const std::vector<int64_t>& tickTimes, int64_t enabledAt, int64_t endAt,
                       int64_t periodMicros) {
    TTickFigures f;
    std::vector<int64_t> intervals, lateness;
    int64_t previous = enabledAt;
    int late = 0;
    for (int64_t t : tickTimes) {
        // Stopping here relies on tick times in rising order.
        if (t > endAt) break;
        ++f.ticks;
        // The first interval runs from enabledAt to the first tick.
        intervals.push_back(t - previous);
        previous = t;
        const int64_t due = enabledAt + f.ticks * periodMicros;
        lateness.push_back(t - due);
        // With the limit at 1500 microseconds, 1500 is not late and 1501 is.
        if (t - due > kLateMs * 1000) ++late;
    }
    f.seconds = (endAt - enabledAt) / 1e6;
    f.perSecond = f.seconds > 0 ? f.ticks / f.seconds : 0;
    f.intervalMedianMs = Percentile(intervals, 0.5) / 1000;
    f.intervalP99Ms = Percentile(intervals, 0.99) / 1000;
    f.latenessMedianMs = Percentile(lateness, 0.5) / 1000;
    f.latenessP99Ms = Percentile(lateness, 0.99) / 1000;
    f.latenessMinMs = Percentile(lateness, 0) / 1000;
    f.latenessMaxMs = Percentile(lateness, 1) / 1000;
    f.lateShare = f.ticks > 0 ? static_cast<double>(late) / f.ticks : 0;
    return f;
}
