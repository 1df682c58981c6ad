// What the plugin must answer, worked out from the interface's own rules,
// independently of the module's code.
#pragma once

#include <cstdint>
#include <string>

namespace oracle {

constexpr int32_t kBarMin = 0, kBarMax = 65500, kBarStart = 500;
constexpr int32_t kSpeedMin = 0, kSpeedMax = 13100, kSpeedStart = 1;
constexpr char kParamName[] = "^b^aController";
constexpr char kBarHint[] = "|^b^aController";
constexpr char kDisplayName[] = "Zantrel LFO IC";

int32_t Clamp(int32_t v, int32_t lo, int32_t hi);
// NotifyControllerValue for a controller bar position (no clamping).
int32_t ControllerValue(int32_t position);
// The percent hint for a controller bar position.
std::string Percent(int32_t position);
// A 0..65536 full-range value as a controller bar position.
int32_t FromFullRange(int32_t value);

}  // namespace oracle
