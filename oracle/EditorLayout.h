// Where the editor's parts lie, in client pixels: one table, and the spots
// a user's pointer goes to, worked out from it. Moving a part in the
// editor's layout is one edit here.
#pragma once

#include <cstdint>

#include "oracle/Shape.h"

namespace oracle {

// A point in the editor's client area.
struct TSpot {
    int32_t x = 0, y = 0;
};

struct TExtent {
    int32_t width = 0, height = 0;
};

struct TBox {
    int32_t left = 0, top = 0, width = 0, height = 0;
    constexpr int32_t Right() const { return left + width; }  // one past the last column
    constexpr int32_t Bottom() const { return top + height; }
    constexpr bool Contains(TSpot s) const { return s.x >= left && s.x < Right() && s.y >= top && s.y < Bottom(); }
    constexpr TSpot Middle() const { return {left + width / 2, top + height / 2}; }
    constexpr TSpot At(int32_t dx, int32_t dy) const { return {left + dx, top + dy}; }
};

// A picture the user points at and clicks. Its three images lie at one
// place, each drawing the picture at its own size and taking the mouse over
// its whole box: at rest, under the pointer, and chosen (a shape's selected
// look; the start button's is the stop button).
struct TPictureButton {
    TSpot at;
    TExtent picture;
    TExtent rest, over, chosen;
    constexpr TBox Box(TExtent e) const { return {at.x, at.y, e.width, e.height}; }
    constexpr TBox Picture() const { return Box(picture); }
    constexpr TBox Rest() const { return Box(rest); }
    constexpr TBox Over() const { return Box(over); }
    constexpr TBox Chosen() const { return Box(chosen); }
};

struct TEditorLayout {
    TExtent client;
    TPictureButton square, ramp, triangle, start;
    TBox shapeLabel, speedLabel, banner, title;  // a label's box as laid out, before it fits its caption
    TBox controllerBar;  // only its top row lies in the client area
    TBox speedBar;
    TSpot bare[2];       // on the form itself, where no part lies
};

constexpr TEditorLayout kEditor = {
    {286, 123},
    {{8, 24}, {37, 20}, {41, 41}, {49, 33}, {41, 25}},
    {{56, 24}, {37, 20}, {49, 25}, {41, 25}, {41, 25}},
    {{104, 24}, {37, 20}, {49, 25}, {41, 25}, {41, 25}},
    {{188, 8}, {80, 40}, {85, 49}, {93, 65}, {81, 49}},
    {8, 8, 81, 13},
    {8, 56, 81, 13},
    {120, 80, 161, 81},
    {224, 72, 44, 23},
    {2, 122, 216, 26},
    {8, 72, 137, 33},
    {{170, 10}, {160, 70}},
};

constexpr TBox kClient = {0, 0, kEditor.client.width, kEditor.client.height};

// The part of a box inside the client area.
constexpr TBox Visible(const TBox& b) {
    const int32_t right = b.Right() < kClient.Right() ? b.Right() : kClient.Right();
    const int32_t bottom = b.Bottom() < kClient.Bottom() ? b.Bottom() : kClient.Bottom();
    return {b.left, b.top, right - b.left, bottom - b.top};
}

constexpr const TPictureButton& ShapeButton(TShape shape) {
    return shape == TShape::Square ? kEditor.square : shape == TShape::Ramp ? kEditor.ramp : kEditor.triangle;
}

// The middle of a shape's picture, on all three of its images.
constexpr TSpot ShapeSpot(TShape shape) { return ShapeButton(shape).Picture().Middle(); }
// The middle of the start button's picture; the stop button covers it while running.
constexpr TSpot StartSpot() { return kEditor.start.Picture().Middle(); }
// On the start button at rest and under the pointer, beside the stop button.
constexpr TSpot BesideStopSpot() {
    const TPictureButton& s = kEditor.start;
    const int32_t narrower = s.rest.width < s.over.width ? s.rest.width : s.over.width;
    return {s.at.x + (s.chosen.width + narrower) / 2, StartSpot().y};
}
constexpr TSpot BareSpot() { return kEditor.bare[0]; }
// On the controller bar's one row in the client area, this far from its left end.
constexpr TSpot OnControllerBar(int32_t fromLeft) { return kEditor.controllerBar.At(fromLeft, 0); }
constexpr TSpot OnBanner() { return Visible(kEditor.banner).Middle(); }
// Near a label's left end: a label sizes itself to its caption in the face it gets.
constexpr TSpot OnShapeLabel() { return kEditor.shapeLabel.At(2, kEditor.shapeLabel.height / 2); }
constexpr TSpot OnSpeedBar() { return kEditor.speedBar.Middle(); }

// A spot as the point type of a platform or toolkit ({x, y} in that order).
template <class TPointType>
constexpr TPointType As(TSpot s) {
    return TPointType{s.x, s.y};
}

}  // namespace oracle
