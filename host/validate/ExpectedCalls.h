// The parameter's expected outcomes and host calls are the oracle's; here
// the validator's words for them, as its report lines show them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oracle/ExpectedCalls.h"

using oracle::ControllerValueCall;
using oracle::ExpectedHandleParam;
using oracle::ExpectedRestore;
using oracle::HintCall;
using oracle::kBarMax;
using oracle::kBarMin;
using oracle::kBarStart;
using oracle::MessageCall;
using oracle::ParamChangedCall;
using oracle::ReportedMove;
using oracle::TParamOutcome;
using oracle::TParamState;

// "PF_SetValue|PF_ShowHint", unknown bits in hexadecimal, "0" for none.
std::string FlagsText(int32_t flags);
// "0x1f": a word, an address or a window handle.
std::string HexText(uint32_t value);
// "[NotifyControllerValue tag=5 index=0 value=500, ...]", or "no calls".
std::string CallsText(const std::vector<THostCall>& calls);
std::string OutcomeText(const TParamOutcome& outcome);
