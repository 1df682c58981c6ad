/*
 * Pins the fixed-point helpers to exact results, including negative, out-of-range and extreme
 * 32-bit arguments.
 */
#include <gtest/gtest.h>

#include "sdk/Extra.h"

namespace {

struct FullRangeCase {
    int32_t value, min, max, expected;
};

class FullRangeToControlTest : public ::testing::TestWithParam<FullRangeCase> {};

// The expected values fit min + ((value * (max - min + 1)) >> 16), capped at max. For 32768 into
// 10..20 that is 10 + (11 * 32768 >> 16) = 15. Nothing caps the bottom, so -65536 gives 10 - 11 =
// -1.
TEST_P(FullRangeToControlTest, RoundsDownIntoItsStepAndCapsOnlyTheTop) {
    const FullRangeCase c = GetParam();
    EXPECT_EQ(FullRangeToControl(c.value, c.min, c.max), c.expected)
        << "value " << c.value << " into " << c.min << ".." << c.max;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, FullRangeToControlTest,
    ::testing::Values(
        // The controller bar.
        FullRangeCase{0, 0, 65500, 0}, FullRangeCase{1, 0, 65500, 0}, FullRangeCase{2, 0, 65500, 1},
        FullRangeCase{32768, 0, 65500, 32750}, FullRangeCase{65535, 0, 65500, 65500},
        FullRangeCase{65536, 0, 65500, 65500}, FullRangeCase{70000, 0, 65500, 65500},
        FullRangeCase{-1, 0, 65500, -1},
        // A small range, and one across zero.
        FullRangeCase{0, 10, 20, 10}, FullRangeCase{32768, 10, 20, 15}, FullRangeCase{65535, 10, 20, 20},
        FullRangeCase{65536, 10, 20, 20}, FullRangeCase{-65536, 10, 20, -1},
        FullRangeCase{0, -100, 100, -100}, FullRangeCase{32768, -100, 100, 0},
        FullRangeCase{65535, -100, 100, 100},
        // Extreme arguments wrap instead of overflowing.
        FullRangeCase{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}));

// 65536 acts as 1.0, so it returns x unchanged. The shift rounds towards minus infinity: -1 * 1
// gives -1, while 1 * 1 gives 0.
TEST(MulShift16Test, ShiftsTheFullProductArithmetically) {
    for (int32_t x : {0, 1, -1, 12345, -65536, INT32_MAX, INT32_MIN}) EXPECT_EQ(MulShift16(65536, x), x);
    EXPECT_EQ(MulShift16(65536, 65536), 65536);
    EXPECT_EQ(MulShift16(-1, 1), -1);
    EXPECT_EQ(MulShift16(1, 1), 0);
    // The product is 2^62 - 2^32 + 1; shifted it is 2^46 - 65536, whose low 32 bits are -65536.
    EXPECT_EQ(MulShift16(INT32_MAX, INT32_MAX), -65536);
}

TEST(MinIntTest, IsASignedMinimum) {
    EXPECT_EQ(MinInt(5, 5), 5);
    EXPECT_EQ(MinInt(-1, 0), -1);
    EXPECT_EQ(MinInt(INT32_MIN, INT32_MAX), INT32_MIN);
}

}  // namespace
