// Anti-aliased strokes along a chain of straight segments, with round ends and joins.
#pragma once

#include <span>

#include "Raster.h"

// A point in half pixels, (2x, 2y); pixel (x, y) covers x..x+1. An even coordinate lies on a pixel
// edge, where a 2-pixel stroke is crisp; an odd one on a pixel centre, where a 1-pixel stroke is.
struct HalfPoint {
    int X, Y;
};

void StrokePolyline(Raster& Picture, std::span<const HalfPoint> Points, int Width, Rgb Ink);
