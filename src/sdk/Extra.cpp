#include "sdk/Extra.h"

namespace {

// 32-bit arithmetic that wraps instead of overflowing.
int32_t Wrap32(uint32_t Bits) { return static_cast<int32_t>(Bits); }
int32_t Add32(int32_t A, int32_t B) { return Wrap32(static_cast<uint32_t>(A) + static_cast<uint32_t>(B)); }
int32_t Sub32(int32_t A, int32_t B) { return Wrap32(static_cast<uint32_t>(A) - static_cast<uint32_t>(B)); }

}  // namespace

int32_t MulShift16(int32_t A, int32_t B) {
    const int64_t product = static_cast<int64_t>(A) * B;
    // Arithmetic shift of a negative value is defined since C++20.
    return Wrap32(static_cast<uint32_t>(static_cast<uint64_t>(product >> 16)));
}

int32_t MinInt(int32_t A, int32_t B) { return A <= B ? A : B; }

int32_t FullRangeToControl(int32_t Value, int32_t Min, int32_t Max) {
    const int32_t span = Add32(Sub32(Max, Min), 1);
    return MinInt(Add32(Min, MulShift16(Value, span)), Max);
}
