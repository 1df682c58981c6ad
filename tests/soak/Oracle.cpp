#include "tests/soak/Oracle.h"

#include <cmath>

namespace oracle {

namespace {

constexpr int32_t kSpan = kBarMax - kBarMin + 1;

}  // namespace

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// (v - Min) / span * 65536 in double, to nearest with halves to even; beyond
// 32 bits the processor's conversion gives 0x80000000.
int32_t ControllerValue(int32_t position) {
    const double offset = static_cast<double>(static_cast<int64_t>(position) - kBarMin);
    const double cv = std::nearbyint(offset / kSpan * 65536.0);
    if (cv < -2147483648.0 || cv >= 2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(cv);
}

// (v - Min) * 100 wraps in 32 bits, then divides truncating toward zero.
std::string Percent(int32_t position) {
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(position - kBarMin) * 100u);
    return std::to_string(product / kSpan) + "%";
}

// Min + floor(v * span / 65536), low 32 bits, capped at Max only.
int32_t FromFullRange(int32_t value) {
    const int64_t scaled = (static_cast<int64_t>(value) * kSpan) >> 16;
    const auto r = static_cast<int32_t>(static_cast<uint32_t>(kBarMin) + static_cast<uint32_t>(scaled));
    return r < kBarMax ? r : kBarMax;
}

}  // namespace oracle
