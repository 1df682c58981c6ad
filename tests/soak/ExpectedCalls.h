// Host calls as the soak expects them, each with the host object it reaches.
#pragma once

#include <string>

#include "oracle/ExpectedCalls.h"
#include "sdk/Def.h"
#include "tests/soak/SoakWorld.h"

namespace expect {

inline TSeenCall ControllerValue(int host, int32_t tag, int32_t position) {
    return {host, oracle::ControllerValueCall(tag, position)};
}
inline TSeenCall Hint(int host, int32_t tag, const std::string& text) { return {host, oracle::HintCall(tag, text)}; }
inline TSeenCall PercentHint(int host, int32_t tag, int32_t position) {
    return {host, oracle::PercentHintCall(tag, position)};
}
inline TSeenCall Changed(int host, int32_t tag, int32_t position) {
    return {host, oracle::ParamChangedCall(tag, position)};
}
inline TSeenCall Message(int host, int32_t tag, int32_t message, int32_t index, int32_t value) {
    return {host, oracle::MessageCall(tag, message, index, value)};
}

// Calls as one host object receives them.
inline TCalls To(int host, const std::vector<THostCall>& calls) {
    TCalls seen;
    for (const THostCall& call : calls) seen.push_back({host, call});
    return seen;
}

// What the editor sends for each change of the controller bar.
inline void BarReport(TCalls& calls, int host, int32_t tag, int32_t position) {
    for (const TSeenCall& call : To(host, oracle::ReportedMove(tag, position))) calls.push_back(call);
}

}  // namespace expect
