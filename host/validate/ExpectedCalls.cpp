#include "host/validate/ExpectedCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sdk/Def.h"

namespace {

using Kind = THostCall::Kind;

// 32-bit two's-complement arithmetic, as the plugin does it.
int32_t Sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
constexpr int32_t kSpan = kBarMax - kBarMin + 1;

THostCall Call(Kind kind, int32_t tag, int32_t index, int32_t value) {
    THostCall call;
    call.kind = kind;
    call.tag = tag;
    call.index = index;
    call.value = value;
    return call;
}

}  // namespace

int32_t ControllerValueOf(int32_t position) {
    const double steps = std::nearbyint(double(Sub32(position, kBarMin)) / kSpan * 65536.0);
    if (!(steps >= -2147483648.0 && steps < 2147483648.0)) return INT32_MIN;  // the processor's answer
    return int32_t(steps);
}

std::string PercentOf(int32_t position) {
    const int32_t product = int32_t(uint32_t(Sub32(position, kBarMin)) * 100u);
    return std::to_string(product / kSpan) + "%";
}

int32_t FromFullRange(int32_t value) {
    const int32_t mapped = int32_t(uint32_t(kBarMin) + uint32_t(uint64_t((int64_t(value) * kSpan) >> 16)));
    return std::min(mapped, kBarMax);
}

THostCall ControllerValueCall(int32_t tag, int32_t position) {
    return Call(Kind::NotifyControllerValue, tag, 0, ControllerValueOf(position));
}

THostCall HintCall(int32_t tag, const std::string& text) {
    THostCall call = Call(Kind::ShowHintText, tag, 0, 0);
    call.text = text;
    return call;
}

THostCall ParamChangedCall(int32_t tag, int32_t position) { return Call(Kind::NotifyParamChanged, tag, 0, position); }

THostCall MessageCall(int32_t tag, int32_t message, int32_t index, int32_t value) {
    THostCall call = Call(Kind::HostMessage, tag, index, value);
    call.message = message;
    return call;
}

std::vector<THostCall> ReportedMove(int32_t tag, int32_t position) {
    return {ControllerValueCall(tag, position), HintCall(tag, PercentOf(position)), ParamChangedCall(tag, position)};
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
    if (flags & PF_SetControl) out.state.bar = std::clamp(out.result, kBarMin, kBarMax);
    if (flags & PF_ShowHint) out.calls.push_back(HintCall(tag, PercentOf(out.result)));
    return out;
}

TParamOutcome ExpectedRestore(const TParamState& before, int32_t tag, int32_t value) {
    TParamState loaded = before;
    loaded.stored = value;
    TParamOutcome out = ExpectedHandleParam(loaded, tag, value, PF_SetValue | PF_SetControl);
    out.result = 0;
    return out;
}

std::string FlagsText(int32_t flags) {
    static const struct {
        int32_t bit;
        const char* name;
    } kNames[] = {{PF_SetValue, "PF_SetValue"},           {PF_GetValue, "PF_GetValue"},
                  {PF_ShowHint, "PF_ShowHint"},           {PF_SetControl, "PF_SetControl"},
                  {PF_FromFullRange, "PF_FromFullRange"}, {PF_NoControllerOut, "PF_NoControllerOut"}};
    std::string text;
    uint32_t rest = uint32_t(flags);
    for (const auto& flag : kNames) {
        if (!(rest & uint32_t(flag.bit))) continue;
        text += (text.empty() ? "" : "|") + std::string(flag.name);
        rest &= ~uint32_t(flag.bit);
    }
    if (rest) text += (text.empty() ? "" : "|") + HexText(rest);
    return text.empty() ? "0" : text;
}

std::string HexText(uint32_t value) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", unsigned(value));
    return hex;
}

std::string CallsText(const std::vector<THostCall>& calls) {
    if (calls.empty()) return "no calls";
    std::string text = "[";
    for (const THostCall& call : calls) text += (text.size() > 1 ? ", " : "") + call.ToString();
    return text + "]";
}

std::string OutcomeText(const TParamOutcome& outcome) {
    return "result " + std::to_string(outcome.result) + ", stored " + std::to_string(outcome.state.stored) + ", bar " +
           std::to_string(outcome.state.bar) + ", " + CallsText(outcome.calls);
}
