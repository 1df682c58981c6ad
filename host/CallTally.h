// Host calls counted by kind, host messages by message.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/HostObject.h"

class TCallTally {
public:
    void Count(const THostCall& call);
    int64_t Of(THostCall::Kind kind) const;
    // "4402 NotifyControllerValue, 4401 ShowHintText, ..., 1 HostMessage
    // (1 HM_QueryText)"; the busiest kind first, then the first seen;
    // "none" when nothing came.
    std::string ToString() const;

private:
    std::vector<std::pair<THostCall::Kind, int64_t>> kinds_;  // in the order first seen
    std::map<int32_t, int64_t> messages_;
};
