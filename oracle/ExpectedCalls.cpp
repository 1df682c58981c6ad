#include "oracle/ExpectedCalls.h"

#include <cmath>

#include "sdk/Def.h"

namespace oracle {

namespace {

using Kind = THostCall::Kind;

constexpr int32_t kSpan = kBarMax - kBarMin + 1;

// 32-bit two's-complement arithmetic, as the plugin does it.
int32_t Sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

THostCall Call(Kind kind, int32_t tag, int32_t index, int32_t value) {
    THostCall call;
    call.kind = kind;
    call.tag = tag;
    call.index = index;
    call.value = value;
    return call;
}

}  // namespace

// The quotient and product in double, to nearest; beyond 32 bits the
// processor's conversion gives 0x80000000.
int32_t ControllerValue(int32_t position) {
    const double steps = std::nearbyint(double(Sub32(position, kBarMin)) / kSpan * kControllerSteps);
    if (!(steps >= -2147483648.0 && steps < 2147483648.0)) return INT32_MIN;
    return int32_t(steps);
}

// (v - Min) * 100 wraps in 32 bits, then divides truncating toward zero.
std::string Percent(int32_t position) {
    const int32_t product = int32_t(uint32_t(Sub32(position, kBarMin)) * 100u);
    return std::to_string(product / kSpan) + "%";
}

// Min + ((v * span) >> 16), low 32 bits, capped at Max only.
int32_t FromFullRange(int32_t value) {
    const int32_t mapped = int32_t(uint32_t(kBarMin) + uint32_t(uint64_t((int64_t(value) * kSpan) >> 16)));
    return mapped < kBarMax ? mapped : kBarMax;
}

THostCall ControllerValueCall(int32_t tag, int32_t position) {
    return Call(Kind::NotifyControllerValue, tag, 0, ControllerValue(position));
}

THostCall HintCall(int32_t tag, const std::string& text) {
    THostCall call = Call(Kind::ShowHintText, tag, 0, 0);
    call.text = text;
    return call;
}

THostCall PercentHintCall(int32_t tag, int32_t position) { return HintCall(tag, Percent(position)); }

THostCall ParamChangedCall(int32_t tag, int32_t position) { return Call(Kind::NotifyParamChanged, tag, 0, position); }

THostCall MessageCall(int32_t tag, int32_t message, int32_t index, int32_t value) {
    THostCall call = Call(Kind::HostMessage, tag, index, value);
    call.message = message;
    return call;
}

std::vector<THostCall> ReportedMove(int32_t tag, int32_t position) {
    return {ControllerValueCall(tag, position), PercentHintCall(tag, position), ParamChangedCall(tag, position)};
}

TParamOutcome ExpectedHandleParam(const TParamState& before, int32_t tag, int32_t value, int32_t flags) {
    TParamOutcome out{value, before, {}};
    if (flags & PF_FromFullRange) out.result = FromFullRange(out.result);
    if (flags & PF_SetValue) {
        out.state.stored = out.result;
        if (!(flags & PF_NoControllerOut)) out.calls.push_back(ControllerValueCall(tag, out.result));
    } else if (flags & PF_GetValue) {
        out.result = before.stored;
    }
    // The bar keeps itself in range and, moved by the plugin, reports nothing.
    if (flags & PF_SetControl) out.state.bar = ClampToBar(out.result);
    if (flags & PF_ShowHint) out.calls.push_back(PercentHintCall(tag, out.result));
    return out;
}

// The value read is re-applied with PF_SetValue | PF_SetControl; a restore
// has no result.
TParamOutcome ExpectedRestore(const TParamState& before, int32_t tag, int32_t value) {
    TParamState loaded = before;
    loaded.stored = value;
    TParamOutcome out = ExpectedHandleParam(loaded, tag, value, PF_SetValue | PF_SetControl);
    out.result = 0;
    return out;
}

}  // namespace oracle
