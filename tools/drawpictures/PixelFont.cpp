/*
 * Holds the font as rows of text and turns strings into calls for single pixels. ForEachInkedPixel
 * looks up each letter with GlyphOf, places its cell at a fixed advance and reports the marked
 * positions to the caller's function, so nothing here knows about rasters or colours. TextWidth
 * uses the same advance, which lets callers centre a word before drawing it. The glyph table is
 * checked while compiling, and the drawing loop relies on that when it indexes rows without
 * testing them.
 */
#include "PixelFont.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

constexpr int GlyphWidth = 9;
// Two blank columns separate neighbouring cells.
constexpr int Advance = GlyphWidth + 2;

struct Glyph {
    char Letter;
    std::array<const char*, GlyphHeight> Rows;
};

// A blank row, used to fill a cell above the x-height and below the baseline.
constexpr const char* _ = ".........";

constexpr Glyph Glyphs[] = {
    {'s', {_, _, _,
           ".#######.",
           "#########",
           "##.......",
           "##.......",
           "########.",
           ".########",
           ".......##",
           ".......##",
           "#########",
           ".#######.",
           _, _, _}},
    {'t', {"...##....",
           "...##....",
           "...##....",
           "########.",
           "########.",
           "...##....",
           "...##....",
           "...##....",
           "...##....",
           "...##....",
           "...##....",
           "...######",
           "....#####",
           _, _, _}},
    {'a', {_, _, _,
           ".#######.",
           "#########",
           ".......##",
           ".......##",
           ".########",
           "#########",
           "##.....##",
           "##.....##",
           "#########",
           ".########",
           _, _, _}},
    {'r', {_, _, _,
           "##..####.",
           "##.######",
           "####...##",
           "###......",
           "##.......",
           "##.......",
           "##.......",
           "##.......",
           "##.......",
           "##.......",
           _, _, _}},
    {'o', {_, _, _,
           ".#######.",
           "#########",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "#########",
           ".#######.",
           _, _, _}},
    {'p', {_, _, _,
           "########.",
           "#########",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "#########",
           "########.",
           "##.......",
           "##.......",
           "##......."}},
    {'n', {_, _, _,
           "##.#####.",
           "#########",
           "###...###",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           "##.....##",
           _, _, _}},
    {'e', {_, _, _,
           ".#######.",
           "#########",
           "##.....##",
           "##.....##",
           "#########",
           "#########",
           "##.......",
           "##.......",
           "#########",
           ".########",
           _, _, _}},
    {'l', {"####.....",
           "####.....",
           "..##.....",
           "..##.....",
           "..##.....",
           "..##.....",
           "..##.....",
           "..##.....",
           "..##.....",
           "..##.....",
           "..##.....",
           "..#######",
           "...######",
           _, _, _}},
    {'Z', {"#########",
           "#########",
           "......###",
           ".....###.",
           "....###..",
           "....###..",
           "...###...",
           "..###....",
           "..###....",
           ".###.....",
           "###......",
           "#########",
           "#########",
           _, _, _}},
};

// Runs at compile time, so a mistyped glyph stops the build instead of causing a read past the end
// of a row.
constexpr bool GlyphsWellFormed() {
    for (const Glyph& g : Glyphs)
        for (const char* row : g.Rows) {
            // A glyph listed with fewer than 16 rows has its remaining pointers set to null.
            if (row == nullptr) return false;
            int length = 0;
            while (row[length] == '.' || row[length] == '#') ++length;
            // The count stops at the first character that is neither dot nor mark. A short row
            // gives less than 9, a long one more, and a stray character leaves something other
            // than the terminator here.
            if (length != GlyphWidth || row[length] != '\0') return false;
        }
    return true;
}
static_assert(GlyphsWellFormed(), "every glyph has 16 rows of 9 dots or marks");

// The match is case-sensitive: 'Z' is found, 'z' throws. The reference points into the constant
// table and stays valid.
const Glyph& GlyphOf(char Letter) {
    for (const Glyph& g : Glyphs)
        if (g.Letter == Letter) return g;
    throw std::invalid_argument(std::string("no glyph for '") + Letter + "'");
}

}  // namespace

int TextWidth(std::string_view Text) {
    // The last letter has no gap after it, so its share is taken off: five letters give 5 * 11 - 2
    // = 53. Empty text is handled apart, as the formula would give -2.
    return Text.empty() ? 0 : static_cast<int>(Text.size()) * Advance - (Advance - GlyphWidth);
}

// Letters are looked up one at a time, so when a character is lacking, Ink has already been called
// for those before it. Positions are not clipped; Ink must cope with any that fall outside its
// target.
void ForEachInkedPixel(std::string_view Text, int Left, int Top, const std::function<void(int, int)>& Ink) {
    for (size_t i = 0; i < Text.size(); ++i) {
        const Glyph& glyph = GlyphOf(Text[i]);
        const int cellLeft = Left + static_cast<int>(i) * Advance;
        for (int row = 0; row < GlyphHeight; ++row)
            for (int column = 0; column < GlyphWidth; ++column)
                if (glyph.Rows[row][column] == '#') Ink(cellLeft + column, Top + row);
    }
}
