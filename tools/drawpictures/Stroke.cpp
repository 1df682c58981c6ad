#include "Stroke.h"

#include <cstddef>
#include <cstdint>

namespace {

// Each pixel is sampled on a Samples x Samples grid; coordinates below are in units of
// 1 / (2 * Samples) pixel, so sample centres fall on odd values and all arithmetic is exact.
constexpr int Samples = 8;
constexpr int64_t UnitsPerHalfPixel = Samples;

struct Vec {
    int64_t X, Y;
};

int64_t Dot(Vec A, Vec B) { return A.X * B.X + A.Y * B.Y; }
int64_t Cross(Vec A, Vec B) { return A.X * B.Y - A.Y * B.X; }
Vec Minus(Vec A, Vec B) { return {A.X - B.X, A.Y - B.Y}; }

// Whether P lies within Radius of the segment AB.
bool NearSegment(Vec P, Vec A, Vec B, int64_t Radius) {
    const Vec ab = Minus(B, A), ap = Minus(P, A);
    const int64_t along = Dot(ap, ab), length2 = Dot(ab, ab), r2 = Radius * Radius;
    if (along <= 0) return Dot(ap, ap) <= r2;
    if (along >= length2) {
        const Vec bp = Minus(P, B);
        return Dot(bp, bp) <= r2;
    }
    const int64_t across = Cross(ap, ab);
    return across * across <= r2 * length2;
}

Vec ToUnits(HalfPoint P) { return {P.X * UnitsPerHalfPixel, P.Y * UnitsPerHalfPixel}; }

bool NearPolyline(Vec P, std::span<const HalfPoint> Points, int64_t Radius) {
    for (size_t i = 0; i + 1 < Points.size(); ++i)
        if (NearSegment(P, ToUnits(Points[i]), ToUnits(Points[i + 1]), Radius)) return true;
    return false;
}

int Coverage(int X, int Y, std::span<const HalfPoint> Points, int64_t Radius) {
    int inside = 0;
    for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx) {
            const Vec p{X * 2 * Samples + 2 * sx + 1, Y * 2 * Samples + 2 * sy + 1};
            inside += NearPolyline(p, Points, Radius) ? 1 : 0;
        }
    return inside;
}

}  // namespace

void StrokePolyline(Raster& Picture, std::span<const HalfPoint> Points, int Width, Rgb Ink) {
    const int64_t radius = Width * UnitsPerHalfPixel;  // half the width, in units
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x) {
            const int covered = Coverage(x, y, Points, radius);
            if (covered > 0) Picture.Set(x, y, Mix(Picture.At(x, y), Ink, covered, Samples * Samples));
        }
}
