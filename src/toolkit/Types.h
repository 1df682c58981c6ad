// Small value types of the toolkit.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/Event.h"

using TWindowHandle = uint32_t;

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Right and Bottom lie outside: 0, 0, 10, 10 contains 9, 9 but not 10, 10. A rectangle of no
    // width or height contains no point.
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
};

struct TSize {
    int Width = 0;
    int Height = 0;
};

// 0x00BBGGRR, or a system colour with the top bit set.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clSilver = 0xC0C0C0;
// The literal is too big for a signed 32-bit int, hence the cast; the colour is then negative, as
// is any with the top bit set.
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);

// One bit each, so that they combine in a TShiftState: ssShift with ssLeft is 9.
enum TShiftFlag : uint32_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint32_t;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: character height in pixels
    bool Bold = false;
    TColor Color = clWindowText;
    int Charset = 1;  // DEFAULT_CHARSET
};

class TObject;
using TNotifyEvent = TEvent<TObject*>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
