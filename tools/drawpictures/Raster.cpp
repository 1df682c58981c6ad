/*
 * Blends colours and draws on the pixel grid. Every drawing method here ends in Set, whose bounds
 * test does the clipping for rectangles and rings alike. At has no such test, so its callers must
 * stay inside the picture.
 */
#include "Raster.h"

#include <cstddef>

namespace {

uint8_t MixChannel(int A, int B, int Amount, int Of) {
    // Adding Of / 2 rounds to nearest: halfway from 0 to 255 is (255 + 1) / 2 = 128. Amount must
    // lie within 0 to Of.
    return static_cast<uint8_t>((A * (Of - Amount) + B * Amount + Of / 2) / Of);
}

}  // namespace

Rgb Mix(Rgb A, Rgb B, int Amount, int Of) {
    return {MixChannel(A.R, B.R, Amount, Of), MixChannel(A.G, B.G, Amount, Of),
            MixChannel(A.B, B.B, Amount, Of)};
}

Raster::Raster(int Width, int Height, Rgb Ground)
    : width_(Width), height_(Height), pixels_(static_cast<size_t>(Width) * Height, Ground) {}

void Raster::Set(int X, int Y, Rgb Colour) {
    if (X >= 0 && X < width_ && Y >= 0 && Y < height_) pixels_[Index(X, Y)] = Colour;
}

void Raster::FillRect(int Left, int Top, int Width, int Height, Rgb Colour) {
    for (int y = Top; y < Top + Height; ++y)
        for (int x = Left; x < Left + Width; ++x) Set(x, y, Colour);
}

void Raster::Ring(int Inset, Rgb Colour) {
    const int w = width_ - 2 * Inset, h = height_ - 2 * Inset;
    FillRect(Inset, Inset, w, 1, Colour);
    FillRect(Inset, height_ - 1 - Inset, w, 1, Colour);
    FillRect(Inset, Inset, 1, h, Colour);
    FillRect(width_ - 1 - Inset, Inset, 1, h, Colour);
}
