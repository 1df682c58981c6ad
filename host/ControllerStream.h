// The controller stream as the host receives it: one row per controller
// value. A move of the plugin's own control is reported as three calls in
// a row, NotifyControllerValue, ShowHintText, NotifyParamChanged; the row
// takes the hint and the position from the calls that follow its value.
// A value the host caused itself (setting the parameter, loading a state)
// comes without a position.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/HostObject.h"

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
