// A picture being drawn: true-colour pixels, top row first.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t R = 0, G = 0, B = 0;
    auto operator<=>(const Rgb&) const = default;
};

// The colour Amount/Of of the way from A to B, rounded; integer only, so every build draws the same.
Rgb Mix(Rgb A, Rgb B, int Amount, int Of);

class Raster {
public:
    Raster(int Width, int Height, Rgb Ground);
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int X, int Y) const { return pixels_[Index(X, Y)]; }
    // Points outside the picture are ignored, so shapes may run over its edges.
    void Set(int X, int Y, Rgb Colour);
    void FillRect(int Left, int Top, int Width, int Height, Rgb Colour);
    // A ring Inset pixels in from the edges, one pixel wide.
    void Ring(int Inset, Rgb Colour);

private:
    int Index(int X, int Y) const { return Y * width_ + X; }
    int width_, height_;
    std::vector<Rgb> pixels_;
};
