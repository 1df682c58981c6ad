// The controller stream as a line in a rectangle: time across, value up.
// A controller holds each value until the next, so the line is a step line;
// values that share a pixel column make one stroke over their span.
#pragma once

#include <windows.h>

#include <vector>

#include "host/ControllerStream.h"
#include "oracle/Ranges.h"

struct TStreamFrame {
    RECT area;
    double fromMs, toMs;  // at the left and the right edge
    int X(double timeMs) const;
    int Y(int32_t controller) const;  // 0 at the bottom, 65535 at the top
};

constexpr int32_t kTopControllerValue = oracle::kControllerSteps - 1;

// Points before fromMs land on the left edge; the last value holds to the
// right edge.
std::vector<POINT> StepLine(const std::vector<TStreamPoint>& points, const TStreamFrame& frame);
