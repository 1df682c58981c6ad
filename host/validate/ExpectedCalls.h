// What the plugin's one parameter must do, as the host can see it: the value
// stored, the controller bar's position, the result and the host calls of
// every HandleParam request and every restore, worked out from the rules
// of the parameter flags. Also the host calls in the host's own words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostObject.h"

constexpr int32_t kBarMin = 0;
constexpr int32_t kBarMax = 65500;
constexpr int32_t kBarStart = 500;

struct TParamState {
    int32_t stored = kBarStart;
    int32_t bar = kBarStart;
};

struct TParamOutcome {
    int32_t result = 0;
    TParamState state;
    std::vector<THostCall> calls;
};

TParamOutcome ExpectedHandleParam(const TParamState& before, int32_t tag, int32_t value, int32_t flags);
// A restore of a 4-byte state holding value (or the stored value again,
// when the stream did not deliver 4 bytes).
TParamOutcome ExpectedRestore(const TParamState& before, int32_t tag, int32_t value);

// The controller value of a bar position: 65536 steps across the bar's
// range, the nearest one, an exact half to the even one.
int32_t ControllerValueOf(int32_t position);
// The percent hint of a bar position, truncated toward zero.
std::string PercentOf(int32_t position);
// A value on the host's 0..65536 scale, rounded down into the bar's range.
int32_t FromFullRange(int32_t value);

THostCall ControllerValueCall(int32_t tag, int32_t position);
THostCall HintCall(int32_t tag, const std::string& text);
THostCall ParamChangedCall(int32_t tag, int32_t position);
THostCall MessageCall(int32_t tag, int32_t message, int32_t index, int32_t value);
// A move of the bar reported to the host: controller value, hint, notice.
std::vector<THostCall> ReportedMove(int32_t tag, int32_t position);

// "PF_SetValue|PF_ShowHint", unknown bits in hexadecimal, "0" for none.
std::string FlagsText(int32_t flags);
// "0x1f": a word, an address or a window handle.
std::string HexText(uint32_t value);
// "[NotifyControllerValue tag=5 index=0 value=500, ...]", or "no calls".
std::string CallsText(const std::vector<THostCall>& calls);
std::string OutcomeText(const TParamOutcome& outcome);
