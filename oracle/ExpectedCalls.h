// What the plugin's one parameter must do, as the host sees it: the value
// stored, the controller bar's position, the result and the host calls of
// every HandleParam request and every restore, worked out from the rules of
// the parameter flags; and the calls that report a move of the bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oracle/HostCall.h"
#include "oracle/Ranges.h"

namespace oracle {

// The controller value of a bar position: 65536 steps across the bar's
// range, the nearest one, an exact half to the even one; not clamped.
int32_t ControllerValue(int32_t position);
// The percent hint of a bar position, truncated toward zero, with "%".
std::string Percent(int32_t position);
// A value on the host's 0..65536 scale, rounded down into the bar's range
// (capped at its top only).
int32_t FromFullRange(int32_t value);

THostCall ControllerValueCall(int32_t tag, int32_t position);
THostCall HintCall(int32_t tag, const std::string& text);
THostCall PercentHintCall(int32_t tag, int32_t position);
THostCall ParamChangedCall(int32_t tag, int32_t position);
THostCall MessageCall(int32_t tag, int32_t message, int32_t index, int32_t value);
// A move of the bar reported to the host: controller value, hint, notice.
std::vector<THostCall> ReportedMove(int32_t tag, int32_t position);

struct TParamState {
    int32_t stored = kBarStart;
    int32_t bar = kBarStart;
};

struct TParamOutcome {
    int32_t result = 0;
    TParamState state;
    std::vector<THostCall> calls;
};

// HandleParam(0, value, flags) from a state.
TParamOutcome ExpectedHandleParam(const TParamState& before, int32_t tag, int32_t value, int32_t flags);
// A restore of a 4-byte state holding value.
TParamOutcome ExpectedRestore(const TParamState& before, int32_t tag, int32_t value);

}  // namespace oracle
