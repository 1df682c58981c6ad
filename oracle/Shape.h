// The generator's three shapes and the words a person uses for them.
#pragma once

#include <optional>
#include <string>

namespace oracle {

enum class TShape { Square, Ramp, Triangle };

constexpr TShape kShapes[] = {TShape::Square, TShape::Ramp, TShape::Triangle};

// "square", "ramp" or "triangle".
const char* ShapeName(TShape shape);
// The shape of one of those words; none for anything else.
std::optional<TShape> ShapeNamed(const std::string& name);

}  // namespace oracle
