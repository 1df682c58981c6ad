// Numbers worked out by hand from the plugin's interface, written down once:
// the oracle is held to them, and so is the plugin itself.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "oracle/HostCall.h"
#include "oracle/Shape.h"
#include "sdk/Def.h"

namespace worked {

// Ticks in one cycle of a shape at a constant speed; 0 where it never ends one.
struct TCycle {
    oracle::TShape shape;
    int32_t speed;
    int64_t ticks;
};

inline std::ostream& operator<<(std::ostream& os, const TCycle& c) {
    return os << oracle::ShapeName(c.shape) << " at " << c.speed;
}

inline const std::vector<TCycle> kCycles = {
    {oracle::TShape::Ramp, 1, 65500},         {oracle::TShape::Ramp, 100, 655},
    {oracle::TShape::Ramp, 3000, 22},         {oracle::TShape::Ramp, 13100, 5},
    {oracle::TShape::Triangle, 1, 131002},    {oracle::TShape::Triangle, 100, 1312},
    {oracle::TShape::Triangle, 3000, 46},     {oracle::TShape::Triangle, 13100, 12},
    {oracle::TShape::Square, 1, 171610000},   {oracle::TShape::Square, 100, 17161},
    {oracle::TShape::Square, 3000, 25},       {oracle::TShape::Square, 6550, 4},  // n = 2: half at the bottom
    {oracle::TShape::Square, 13100, 1},       {oracle::TShape::Ramp, 0, 0},
    {oracle::TShape::Square, 0, 0},
};

// A host call of a request, without its tag: a controller value or a hint.
struct TSent {
    THostCall::Kind kind;
    int32_t value;
    const char* text;
};
inline TSent Cv(int32_t value) { return {THostCall::Kind::NotifyControllerValue, value, ""}; }
inline TSent Hint(const char* text) { return {THostCall::Kind::ShowHintText, 0, text}; }

inline std::vector<THostCall> Tagged(int32_t tag, const std::vector<TSent>& sent) {
    std::vector<THostCall> calls;
    for (const TSent& s : sent) calls.push_back({s.kind, tag, 0, 0, s.value, s.text});
    return calls;
}

// HandleParam(0, value, flags) from a stored value and the bar's position:
// its answer, the value stored and the bar's position after, and its calls.
struct TRequest {
    const char* what;
    int32_t storedBefore, barBefore;
    int32_t value, flags;
    int32_t result, stored, bar;
    std::vector<TSent> sent;
};

inline const std::vector<TRequest> kRequests = {
    {"full scale top", 1000, 500, 65536, PF_FromFullRange | PF_SetValue | PF_SetControl, 65500, 65500, 65500,
     {Cv(65535)}},
    {"full scale top from a new instance", 500, 500, 65536, PF_FromFullRange | PF_SetValue | PF_SetControl, 65500,
     65500, 65500, {Cv(65535)}},
    {"full scale zero", 1000, 500, 0, PF_FromFullRange | PF_SetValue, 0, 0, 500, {Cv(0)}},
    {"hint at the top", 1000, 500, 65500, PF_ShowHint, 65500, 1000, 500, {Hint("99%")}},
    {"hint at zero", 1000, 500, 0, PF_ShowHint, 0, 1000, 500, {Hint("0%")}},
    {"set overrules get", 1000, 500, 777, PF_SetValue | PF_GetValue, 777, 777, 500, {Cv(777)}},
    {"set overrules get in the middle", 500, 500, 32768, PF_SetValue | PF_GetValue, 32768, 32768, 500, {Cv(32786)}},
    {"get and move", 1000, 500, 5, PF_GetValue | PF_SetControl, 1000, 1000, 1000, {}},
    {"get and move from elsewhere", 777, 500, 9999, PF_GetValue | PF_SetControl, 777, 777, 777, {}},
    {"store only", 1000, 500, 4321, PF_SetValue | PF_NoControllerOut, 4321, 4321, 500, {}},
    {"store only from a new instance", 500, 500, 4321, PF_SetValue | PF_NoControllerOut, 4321, 4321, 500, {}},
    {"no flags", 1000, 500, 1234, 0, 1234, 1000, 500, {}},
    {"no flags from a new instance", 500, 500, 31337, 0, 31337, 500, 500, {}},
    {"unknown bits", 1000, 500, 1234, 0x7FFF0000 | 0x100, 1234, 1000, 500, {}},
    {"beyond the range", 1000, 500, 70000, PF_SetValue | PF_SetControl | PF_ShowHint, 70000, 70000, 65500,
     {Cv(70037), Hint("106%")}},
    {"beyond the range from a new instance", 500, 500, 70000, PF_SetValue | PF_SetControl | PF_ShowHint, 70000, 70000,
     65500, {Cv(70037), Hint("106%")}},
    {"below the range", 1000, 500, -10, PF_SetValue | PF_SetControl, -10, -10, 0, {Cv(-10)}},
    {"extreme value", 1000, 500, INT32_MIN, PF_SetValue, INT32_MIN, INT32_MIN, 500, {Cv(INT32_MIN)}},
};

}  // namespace worked
