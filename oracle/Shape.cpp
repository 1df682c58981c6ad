/*
 * Turns shapes into words and back; the search compares against ShapeName's own words, so each
 * word is spelled in one place.
 */
#include "oracle/Shape.h"

namespace oracle {

const char* ShapeName(TShape shape) {
    switch (shape) {
        case TShape::Square: return "square";
        case TShape::Ramp: return "ramp";
        case TShape::Triangle: return "triangle";
    }
    return "?";
}

std::optional<TShape> ShapeNamed(const std::string& name) {
    for (TShape shape : kShapes)
        if (name == ShapeName(shape)) return shape;
    return std::nullopt;
}

}  // namespace oracle
