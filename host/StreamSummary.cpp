/*
 * Reduces a stream to its extremes and its average cycle in one pass. A cycle is measured between
 * rises, each a climb from the low quarter of the range into the high quarter.
 */
#include "host/StreamSummary.h"

#include <algorithm>

#include "oracle/Ranges.h"

namespace {

constexpr int32_t kLowQuarter = oracle::kControllerSteps / 4;
constexpr int32_t kHighQuarter = oracle::kControllerSteps - oracle::kControllerSteps / 4;

template <typename T>
void Widen(std::optional<T>& low, std::optional<T>& high, T value) {
    low = low ? std::min(*low, value) : value;
    high = high ? std::max(*high, value) : value;
}

}  // namespace

TStreamSummary Summarize(const std::vector<TStreamPoint>& points) {
    TStreamSummary summary;
    summary.values = points.size();
    std::optional<int32_t> lowest, highest;
    // The rises: where they happened, by time and by value number.
    std::optional<size_t> firstRise;
    size_t lastRise = 0;
    int rises = 0;
    bool armed = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const TStreamPoint& p = points[i];
        Widen(lowest, highest, p.controller);
        if (p.position) Widen(summary.lowestPosition, summary.highestPosition, *p.position);
        // A new rise counts only after a fall back into the low quarter, so jitter around the
        // upper threshold is not counted twice.
        if (p.controller < kLowQuarter) armed = true;
        if (armed && p.controller >= kHighQuarter) {
            armed = false;
            ++rises;
            if (!firstRise) firstRise = i;
            lastRise = i;
        }
    }
    summary.lowest = lowest.value_or(0);
    summary.highest = highest.value_or(0);
    // One rise bounds no cycle. Three rises at 100, 600 and 1100 ms make two cycles of 500 ms
    // each.
    if (rises >= 2) {
        summary.cycles = rises - 1;
        summary.cycleMs = (points[lastRise].timeMs - points[*firstRise].timeMs) / summary.cycles;
        summary.valuesPerCycle = double(lastRise - *firstRise) / summary.cycles;
    }
    return summary;
}
