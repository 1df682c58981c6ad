// Keeps what a run's controller stream brings: the points for the summary
// and the plot, and the CSV rows. Times count from an origin that is set
// once (the start of the oscillator); rows before it wait until it is known.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/ControllerStream.h"
#include "host/StreamCsv.h"
#include "host/StreamSummary.h"

class TStreamRecorder {
public:
    // csvPath empty: no CSV. Opens the file at once.
    explicit TStreamRecorder(const std::string& csvPath);

    void Add(const TStreamRow& row);
    // Fixes the origin; the first call counts.
    void SetOrigin(double originMs);
    // Fixes the origin if unset, writes what waits and closes the CSV.
    void Finish(double fallbackOriginMs);

    double Origin() const { return origin_.value_or(0); }
    // Points with times from the origin.
    const std::vector<TStreamPoint>& Points() const { return points_; }
    const TStreamCsv* Csv() const { return csv_ ? &*csv_ : nullptr; }

private:
    void Keep(const TStreamRow& row);
    std::optional<TStreamCsv> csv_;
    std::optional<double> origin_;
    std::vector<TStreamRow> waiting_;
    std::vector<TStreamPoint> points_;
};
