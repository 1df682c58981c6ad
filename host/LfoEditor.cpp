#include "host/LfoEditor.h"

namespace {

struct TShapeEntry {
    TShape shape;
    const char* name;
    POINT picture;  // the middle of its 37 x 20 picture
};

constexpr TShapeEntry kShapes[] = {
    {TShape::Square, "square", {26, 34}},
    {TShape::Ramp, "ramp", {74, 34}},
    {TShape::Triangle, "triangle", {122, 34}},
};

const TShapeEntry& EntryOf(TShape shape) {
    for (const TShapeEntry& entry : kShapes)
        if (entry.shape == shape) return entry;
    return kShapes[0];
}

constexpr int64_t kTop = 65500;
constexpr int64_t kSquareThreshold = 13100;

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

std::optional<TShape> ShapeNamed(const std::string& name) {
    for (const TShapeEntry& entry : kShapes)
        if (name == entry.name) return entry.shape;
    return std::nullopt;
}

const char* ShapeName(TShape shape) { return EntryOf(shape).name; }

namespace lfo_editor {

POINT PictureOf(TShape shape) { return EntryOf(shape).picture; }

int64_t TicksPerCycle(TShape shape, int32_t speed) {
    const int64_t s = speed;
    if (s <= 0) return 0;
    switch (shape) {
        case TShape::Ramp: return CeilDiv(kTop, s);
        case TShape::Triangle: return 2 * CeilDiv(kTop, s) + 2;
        case TShape::Square: {
            const int64_t n = CeilDiv(kSquareThreshold, s);
            return n * n;
        }
    }
    return 1;
}

}  // namespace lfo_editor
