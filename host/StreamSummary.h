// What a run's controller stream amounts to: its range and its cycles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// One value of the stream, kept for the summary and the plot.
struct TStreamPoint {
    double timeMs = 0;
    int32_t controller = 0;
    std::optional<int32_t> position;
};

struct TStreamSummary {
    size_t values = 0;
    int32_t lowest = 0, highest = 0;  // controller values
    std::optional<int32_t> lowestPosition, highestPosition;
    // Whole cycles between the first and the last rise through the upper
    // quarter of the range (a rise counts after a fall into the lower quarter).
    int cycles = 0;
    double cycleMs = 0;        // mean length of those cycles
    double valuesPerCycle = 0;
};

TStreamSummary Summarize(const std::vector<TStreamPoint>& points);
