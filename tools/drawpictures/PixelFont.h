// A small fixed-width pixel font: the lower-case letters of "start", "stop" and the maker's name,
// and its capital Z. Each glyph sits in a cell 9 wide and 16 high: ascenders and capitals from
// row 0, lower case from row 3, baseline under row 12, descenders down to row 15.
#pragma once

#include <functional>
#include <string_view>

constexpr int GlyphHeight = 16;
constexpr int XHeightTop = 3;
constexpr int BaselineRow = 13;

int TextWidth(std::string_view Text);
// Calls Ink(x, y) for every inked pixel of Text set with its first cell's top-left at (Left, Top).
// Throws for a character the font lacks.
void ForEachInkedPixel(std::string_view Text, int Left, int Top, const std::function<void(int, int)>& Ink);
