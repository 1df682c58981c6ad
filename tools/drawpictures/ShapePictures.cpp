#include "ShapePictures.h"

#include <vector>

#include "Stroke.h"

namespace {

constexpr Rgb White{255, 255, 255};
constexpr int TraceWidth = 2;

struct Palette {
    Rgb Field, Trace;
};

Palette PaletteOf(Look How) {
    switch (How) {
        case Look::Off: return {{0, 64, 72}, {40, 255, 80}};
        case Look::Mover: return {{104, 136, 120}, {200, 255, 200}};
        case Look::On: return {{224, 192, 228}, {80, 16, 96}};
    }
    return {};
}

// The traces in half pixels, on pixel edges where they run straight so the 2-pixel strokes stay
// crisp; high at y 5, low at y 15, between x 4 and 33, symmetric about the middle where they can be.
constexpr int High = 2 * 5, Low = 2 * 15, Left = 2 * 4, Right = 2 * 33;

std::vector<HalfPoint> TraceOf(Shape Which) {
    switch (Which) {
        case Shape::Square:  // two pulses, edges every 7 pixels
            return {{Left, Low},       {2 * 8, Low},   {2 * 8, High},  {2 * 15, High}, {2 * 15, Low},
                    {2 * 22, Low},     {2 * 22, High}, {2 * 29, High}, {2 * 29, Low},  {Right, Low}};
        case Shape::Ramp:  // two rising teeth of 14 pixels, each ending in a crisp drop
            return {{Right - 56, Low}, {Right - 28, High}, {Right - 28, Low}, {Right, High}, {Right, Low}};
        case Shape::Triangle:  // one peak in the middle
            return {{Left, Low}, {(Left + Right) / 2, High}, {Right, Low}};
    }
    return {};
}

}  // namespace

Raster DrawShapePicture(Shape Which, Look How) {
    const Palette colours = PaletteOf(How);
    Raster picture(ShapePictureWidth, ShapePictureHeight, colours.Field);
    StrokePolyline(picture, TraceOf(Which), TraceWidth, colours.Trace);
    picture.Ring(0, White);
    return picture;
}
