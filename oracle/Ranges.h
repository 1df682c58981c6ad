// The plugin's numbers as its interface gives them: the controller bar's
// and the speed's ranges, the scales the host sees, the names it answers.
#pragma once

#include <cstdint>

namespace oracle {

// The controller bar, which holds the one parameter.
constexpr int32_t kBarMin = 0, kBarMax = 65500, kBarStart = 500;
// The speed scroll bar; its top is also the square's threshold.
constexpr int32_t kSpeedMin = 0, kSpeedMax = 13100, kSpeedStart = 1;
constexpr int32_t kSquareThreshold = kSpeedMax;
// Controller values have this many steps across the bar (0..65535).
constexpr int32_t kControllerSteps = 65536;

constexpr char kParamName[] = "^b^aController";
constexpr char kBarHint[] = "|^b^aController";
constexpr char kDisplayName[] = "Zantrel LFO IC";

constexpr int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
constexpr int32_t ClampToBar(int32_t v) { return Clamp(v, kBarMin, kBarMax); }

}  // namespace oracle
