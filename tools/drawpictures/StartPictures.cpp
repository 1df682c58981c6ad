#include "StartPictures.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "PixelFont.h"

namespace {

constexpr Rgb Black{0, 0, 0}, White{255, 255, 255}, Cyan{0, 255, 255};
constexpr int WordTop = (StartPictureHeight - BaselineRow) / 2;

// Letters with an optional shadow one pixel down and right, centred across the button.
void DrawWord(Raster& Button, std::string_view Word, Rgb Ink, const Rgb* Shadow) {
    const int left = (StartPictureWidth - TextWidth(Word)) / 2;
    if (Shadow)
        ForEachInkedPixel(Word, left + 1, WordTop + 1, [&](int x, int y) { Button.Set(x, y, *Shadow); });
    ForEachInkedPixel(Word, left, WordTop, [&](int x, int y) { Button.Set(x, y, Ink); });
}

// Cyan light added to a colour, Percent of full strength.
Rgb AddCyan(Rgb Colour, int Percent) {
    const auto add = [&](int channel) { return static_cast<uint8_t>(std::min(255, channel + 255 * Percent / 100)); };
    return {Colour.R, add(Colour.G), add(Colour.B)};
}

// A bright cyan line one pixel in from the edge: dimmer at the very edge, and shining a few
// pixels into the field.
void DrawGlowingFrame(Raster& Button, Rgb Field) {
    constexpr int Glow[] = {70, 45, 25, 10};  // percent, ring by ring inwards from the line
    Button.Ring(0, Mix(Black, Cyan, 1, 2));
    Button.Ring(1, Cyan);
    for (int ring = 0; ring < static_cast<int>(std::size(Glow)); ++ring)
        Button.Ring(2 + ring, AddCyan(Field, Glow[ring]));
}

Raster DrawGlowingButton(std::string_view Word, Rgb Field, Rgb Shadow) {
    Raster button(StartPictureWidth, StartPictureHeight, Field);
    DrawGlowingFrame(button, Field);
    DrawWord(button, Word, White, &Shadow);
    return button;
}

}  // namespace

Raster DrawStartAtRest() {
    Raster button(StartPictureWidth, StartPictureHeight, Black);
    button.Ring(0, {0, 200, 200});
    button.Ring(1, {0, 96, 96});
    DrawWord(button, "start", {160, 160, 160}, nullptr);
    return button;
}

Raster DrawStartUnderPointer() { return DrawGlowingButton("start", {192, 192, 192}, {128, 128, 128}); }

Raster DrawStopButton() { return DrawGlowingButton("stop", {200, 0, 0}, {112, 0, 0}); }
