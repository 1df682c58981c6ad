// What a run of a 1 ms timer delivered, from the times its handler ran.
#pragma once

#include <cstdint>
#include <vector>

struct TTickFigures {
    int ticks = 0;
    double seconds = 0;
    double perSecond = 0;
    double intervalMedianMs = 0, intervalP99Ms = 0;
    double latenessMinMs = 0, latenessMedianMs = 0, latenessP99Ms = 0, latenessMaxMs = 0;
    double lateShare = 0;  // of the ticks, those later than kLateMs
};

constexpr double kLateMs = 1.5;

// Tick k (from 1) falls due at enabledAt + k periods; ticks after endAt are
// not counted. All times in microseconds of the same clock.
TTickFigures FiguresOf(const std::vector<int64_t>& tickTimes, int64_t enabledAt, int64_t endAt,
                       int64_t periodMicros);
