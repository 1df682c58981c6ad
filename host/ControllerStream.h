// The controller stream a host receives from a run: its rows as the calls
// come, what they amount to, and the recording of them, to a CSV file too.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/HostObject.h"

// The controller stream as the host receives it: one row per controller
// value. A move of the plugin's own control is reported as three calls in
// a row, NotifyControllerValue, ShowHintText, NotifyParamChanged; the row
// takes the hint and the position from the calls that follow its value.
// A value the host caused itself (setting the parameter, loading a state)
// comes without a position.
struct TStreamRow {
    double timeMs = 0;
    int32_t controller = 0;           // NotifyControllerValue's value
    std::optional<int32_t> position;  // NotifyParamChanged's value
    std::optional<std::string> hint;  // ShowHintText's text
};

class TControllerStream {
public:
    explicit TControllerStream(std::function<void(const TStreamRow&)> onRow) : onRow_(std::move(onRow)) {}

    // Every host call, in the order they come, with the time it came.
    void Feed(const THostCall& call, double timeMs);
    // Ends the row still open, if any.
    void Finish();

    // Moves the plugin reported (NotifyParamChanged of parameter 0): the
    // host's count of ticks.
    int64_t Moves() const { return moves_; }
    // Nothing is recorded once this many moves are in.
    void StopAfter(int64_t moves) { limit_ = moves; }
    bool Full() const { return limit_ && moves_ >= *limit_; }

private:
    std::function<void(const TStreamRow&)> onRow_;
    std::optional<TStreamRow> open_;
    int64_t moves_ = 0;
    std::optional<int64_t> limit_;
};

// What a run's controller stream amounts to: its range and its cycles.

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

// The controller stream as a CSV file, written row by row as the run goes.
class TStreamCsv {
public:
    // Opens and truncates the file at once, so a bad path fails before the run.
    explicit TStreamCsv(const std::string& path);
    // Times are written relative to originMs.
    void Write(const TStreamRow& row, double originMs);
    // Throws TCommandError when the file could not be written in full.
    void Close();
    const std::string& Path() const { return path_; }
    size_t Rows() const { return rows_; }

private:
    std::string path_;
    std::ofstream file_;
    size_t rows_ = 0;
};

// Keeps what a run's controller stream brings: the points for the summary
// and the plot, and the CSV rows. Times count from an origin that is set
// once (the start of the oscillator); rows before it wait until it is known.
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
