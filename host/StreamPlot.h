// A plot of the controller stream: the values as a line over time, with
// axes, ticks, labels and a title. Drawn with GDI.
#pragma once

#include <string>
#include <vector>

#include "host/Picture.h"
#include "host/ControllerStream.h"

struct TPlotSpan {
    double fromMs = 0, toMs = 0;  // the time axis; the last value holds until toMs
};

TPicture DrawStreamPlot(const std::vector<TStreamPoint>& points, TPlotSpan span,
                        const std::string& title, const std::string& subtitle);
