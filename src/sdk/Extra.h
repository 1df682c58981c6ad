// Integer mapping of the host's full scale (0..65536) into a control's range.
#pragma once

#include <cstdint>

// A * B / 65536, rounded toward minus infinity; the low 32 bits of the quotient.
int32_t MulShift16(int32_t A, int32_t B);
int32_t MinInt(int32_t A, int32_t B);
// Min + floor(Value * (Max - Min + 1) / 65536), capped at Max only.
int32_t FullRangeToControl(int32_t Value, int32_t Min, int32_t Max);
