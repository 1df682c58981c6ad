// Host calls as the soak expects them, each with the host object it reaches.
#pragma once

#include <string>

#include "sdk/Def.h"
#include "tests/soak/Oracle.h"
#include "tests/soak/SoakWorld.h"

namespace expect {

inline TSeenCall ControllerValue(int host, int32_t tag, int32_t position) {
    return {host, {THostCall::Kind::NotifyControllerValue, tag, 0, 0, oracle::ControllerValue(position), ""}};
}
inline TSeenCall Hint(int host, int32_t tag, const std::string& text) {
    return {host, {THostCall::Kind::ShowHintText, tag, 0, 0, 0, text}};
}
inline TSeenCall PercentHint(int host, int32_t tag, int32_t position) {
    return Hint(host, tag, oracle::Percent(position));
}
inline TSeenCall Changed(int host, int32_t tag, int32_t position) {
    return {host, {THostCall::Kind::NotifyParamChanged, tag, 0, 0, position, ""}};
}
inline TSeenCall Message(int host, int32_t tag, int32_t message, int32_t index, int32_t value) {
    return {host, {THostCall::Kind::HostMessage, tag, message, index, value, ""}};
}

// What the editor sends for each change of the controller bar.
inline void BarReport(TCalls& calls, int host, int32_t tag, int32_t position) {
    calls.push_back(ControllerValue(host, tag, position));
    calls.push_back(PercentHint(host, tag, position));
    calls.push_back(Changed(host, tag, position));
}

}  // namespace expect
