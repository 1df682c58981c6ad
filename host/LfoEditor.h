// What the host knows of the LFO controller's editor, as a user sees it:
// where its pictures are, the speed's range, and how long a cycle of each
// shape lasts in generator ticks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

enum class TShape { Square, Ramp, Triangle };

// "square", "ramp" or "triangle"; none for anything else.
std::optional<TShape> ShapeNamed(const std::string& name);
const char* ShapeName(TShape shape);

namespace lfo_editor {

// Client points of the editor: the middle of each shape's picture and of
// the start button; a point of the bare form, off every component.
POINT PictureOf(TShape shape);
constexpr POINT kStartButton = {228, 28};
constexpr POINT kBareForm = {170, 10};

// The native control that holds the speed, a child of the editor.
constexpr const char kSpeedBarClass[] = "ScrollBar";
constexpr int32_t kSlowest = 0;
constexpr int32_t kFastest = 13100;
// The speed a new instance starts with.
constexpr int32_t kFirstSpeed = 1;

// Generator ticks in one cycle of the shape at this speed, a triangle's two
// turning ticks included; 0 at speed 0, which never completes a cycle.
int64_t TicksPerCycle(TShape shape, int32_t speed);

}  // namespace lfo_editor
