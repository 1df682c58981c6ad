/*
 * Converts the oracle's spot for a shape to a POINT.
 */
#include "host/LfoEditor.h"

namespace lfo_editor {

POINT PictureOf(TShape shape) { return oracle::As<POINT>(oracle::ShapeSpot(shape)); }

}  // namespace lfo_editor
