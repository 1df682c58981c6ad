/*
 * Maps stream points to pixels and thins them to one polyline. Points that share a pixel column
 * are merged into its first, lowest, highest and last y, and flush emits a column once the next
 * one starts.
 */
#include "host/StepLine.h"

#include <algorithm>
#include <cmath>
#include <optional>

int TStreamFrame::X(double timeMs) const {
    // An empty or reversed span counts as 1 ms, so the division stays defined.
    double span = toMs > fromMs ? toMs - fromMs : 1;
    double f = std::clamp((timeMs - fromMs) / span, 0.0, 1.0);
    return area.left + int(std::lround(f * (area.right - area.left)));
}

int TStreamFrame::Y(int32_t controller) const {
    double f = std::clamp(double(controller) / kTopControllerValue, 0.0, 1.0);
    return area.bottom - int(std::lround(f * (area.bottom - area.top)));
}

std::vector<POINT> StepLine(const std::vector<TStreamPoint>& points, const TStreamFrame& frame) {
    struct TColumn {
        int x, first, low, high, last;
    };
    std::vector<POINT> line;
    std::optional<TColumn> column;
    std::optional<int> held;
    auto flush = [&] {
        if (!column) return;
        // Runs across at the previous level first, so the change to the new value is a vertical
        // step and not a slope.
        if (held) line.push_back({column->x, *held});
        for (int y : {column->first, column->low, column->high, column->last}) line.push_back({column->x, y});
        held = column->last;
    };
    for (const TStreamPoint& p : points) {
        int x = frame.X(p.timeMs), y = frame.Y(p.controller);
        if (column && column->x == x) {
            column->low = std::min(column->low, y);
            column->high = std::max(column->high, y);
            column->last = y;
            continue;
        }
        flush();
        column = TColumn{x, y, y, y, y};
    }
    flush();
    if (held) line.push_back({frame.area.right, *held});
    return line;
}
