// What the host knows of the LFO controller's editor, as a user sees it:
// where its pictures are, the speed's range, and how long a cycle of each
// shape lasts in generator ticks. All of it is the oracle's, in the
// window system's points.
#pragma once

#include <windows.h>

#include <cstdint>

#include "oracle/EditorLayout.h"
#include "oracle/Generator.h"

using oracle::ShapeName;
using oracle::ShapeNamed;
using oracle::TShape;

namespace lfo_editor {

// Client points of the editor: the middle of each shape's picture and of
// the start button; a point of the bare form, off every component.
POINT PictureOf(TShape shape);
constexpr POINT kStartButton = oracle::As<POINT>(oracle::StartSpot());
constexpr POINT kBareForm = oracle::As<POINT>(oracle::BareSpot());

// The native control that holds the speed, a child of the editor.
constexpr const char kSpeedBarClass[] = "ScrollBar";
constexpr int32_t kSlowest = oracle::kSpeedMin;
constexpr int32_t kFastest = oracle::kSpeedMax;
// The speed a new instance starts with.
constexpr int32_t kFirstSpeed = oracle::kSpeedStart;

using oracle::TicksPerCycle;

}  // namespace lfo_editor
