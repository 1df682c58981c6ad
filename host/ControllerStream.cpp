/*
 * Turns host calls into rows, rows into a recording, and recorded points into summary figures.
 * Feed keeps at most one row open and hands it to the onRow_ callback once a later call completes
 * or interrupts it. The recorder holds rows back until its origin is set, then turns each into a
 * point with a relative time and, when a path was given, a CSV line. The recorder's Finish has to
 * come last, because rows added after it would meet a closed file.
 */
#include "host/ControllerStream.h"

#include <algorithm>
#include <cstdio>

#include "host/CommandLine.h"
#include "host/Utf8.h"
#include "oracle/Ranges.h"

void TControllerStream::Finish() {
    if (open_) onRow_(*open_);
    open_.reset();
}

void TControllerStream::Feed(const THostCall& call, double timeMs) {
    using Kind = THostCall::Kind;
    // The move that reaches the limit has already closed its row below, so dropping later calls
    // loses no half-built row.
    if (Full()) return;
    const bool param0 = call.index == 0;
    if (call.kind == Kind::NotifyControllerValue && param0) {
        Finish();
        open_ = TStreamRow{timeMs, call.value, std::nullopt, std::nullopt};
    } else if (call.kind == Kind::ShowHintText && open_ && !open_->hint) {
        // A second hint for the same row fails the condition above and lands in the last branch,
        // which ends the row.
        open_->hint = call.text;
    } else if (call.kind == Kind::NotifyParamChanged && param0) {
        // Counted even when no row is open; the position is set before Finish, which hands the row
        // out.
        ++moves_;
        if (open_) open_->position = call.value;
        Finish();
    } else {
        Finish();
    }
}

namespace {

// With 100 steps the lower quarter is 0 to 24 and the upper starts at 75; subtracting the rounded
// quarter keeps both equally wide.
constexpr int32_t kLowQuarter = oracle::kControllerSteps / 4;
constexpr int32_t kHighQuarter = oracle::kControllerSteps - oracle::kControllerSteps / 4;

template <typename T>
void Widen(std::optional<T>& low, std::optional<T>& high, T value) {
    // An empty bound takes the first value as it is, so no starting extreme is needed.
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
        if (p.controller < kLowQuarter) armed = true;
        // Arming gives hysteresis: with 100 steps, the values 10, 80, 90, 20, 76 rise at indexes 1
        // and 4 only, since 90 follows no fall. That makes one cycle of three values.
        if (armed && p.controller >= kHighQuarter) {
            armed = false;
            ++rises;
            if (!firstRise) firstRise = i;
            lastRise = i;
        }
    }
    summary.lowest = lowest.value_or(0);
    summary.highest = highest.value_or(0);
    // A cycle needs two rises; with fewer, the cycle fields stay 0 and nothing is divided by zero.
    if (rises >= 2) {
        summary.cycles = rises - 1;
        summary.cycleMs = (points[lastRise].timeMs - points[*firstRise].timeMs) / summary.cycles;
        summary.valuesPerCycle = double(lastRise - *firstRise) / summary.cycles;
    }
    return summary;
}

namespace {

// Always quoted, quotes doubled: a hint may hold commas.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

[[noreturn]] void CannotWrite(const std::string& path) {
    throw TCommandError(ExitFailure, "cannot write the CSV file '" + path + "'");
}

}  // namespace

TStreamCsv::TStreamCsv(const std::string& path) : path_(path), file_(PathFromUtf8(path), std::ios::trunc) {
    if (!file_) CannotWrite(path_);
    file_ << "time_ms,controller_value,position,hint\n";
}

void TStreamCsv::Write(const TStreamRow& row, double originMs) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", row.timeMs - originMs);
    file_ << time << ',' << row.controller << ',';
    // A missing position or hint leaves its field empty, but the commas stay, so each line has
    // four columns.
    if (row.position) file_ << *row.position;
    file_ << ',';
    if (row.hint) file_ << Quoted(*row.hint);
    file_ << '\n';
    ++rows_;
}

void TStreamCsv::Close() {
    file_.close();
    // Closing flushes the buffer, and stream errors stick, so this also catches a Write that
    // failed earlier.
    if (!file_) CannotWrite(path_);
}

TStreamRecorder::TStreamRecorder(const std::string& csvPath) {
    if (!csvPath.empty()) csv_.emplace(csvPath);
}

void TStreamRecorder::Add(const TStreamRow& row) {
    if (origin_)
        Keep(row);
    else
        waiting_.push_back(row);
}

void TStreamRecorder::SetOrigin(double originMs) {
    if (origin_) return;
    origin_ = originMs;
    // The origin is set before this loop because Keep dereferences it; waiting rows go out in
    // arrival order, and those from before the origin get negative times.
    for (const TStreamRow& row : waiting_) Keep(row);
    waiting_.clear();
}

void TStreamRecorder::Finish(double fallbackOriginMs) {
    SetOrigin(fallbackOriginMs);
    if (csv_) csv_->Close();
}

void TStreamRecorder::Keep(const TStreamRow& row) {
    points_.push_back({row.timeMs - *origin_, row.controller, row.position});
    if (csv_) csv_->Write(row, *origin_);
}
