/*
 * Turns parameter flags, recorded host calls and predicted outcomes into text that reports print
 * and checks compare as strings, so both sides of a comparison must be worded here. OutcomeText
 * builds on CallsText, and FlagsText falls back on HexText.
 */
#include "host/validate/ExpectedCalls.h"

#include <cstdio>

#include "sdk/Def.h"

std::string FlagsText(int32_t flags) {
    static const struct {
        int32_t bit;
        const char* name;
    } kNames[] = {{PF_SetValue, "PF_SetValue"},           {PF_GetValue, "PF_GetValue"},
                  {PF_ShowHint, "PF_ShowHint"},           {PF_SetControl, "PF_SetControl"},
                  {PF_FromFullRange, "PF_FromFullRange"}, {PF_NoControllerOut, "PF_NoControllerOut"}};
    std::string text;
    // Each named bit is cleared once its name is written, so what is left at the end holds just
    // the unnamed bits, which follow in hexadecimal.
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
