#include "host/EditorDriver.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/CommandLine.h"
#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"

namespace {

// A drag lands within a pixel's worth of values; a few more drags mend a
// drag that went astray.
constexpr int kMostDrags = 4;

struct TBarGeometry {
    int width = 0, height = 0;
    int arrow = 0;                 // width of each arrow button
    int thumbLeft = 0, thumbRight = 0;
    double valuesPerPixel = 1;
};

TBarGeometry GeometryOf(HWND bar) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollBarInfo(bar, OBJID_CLIENT, &info))
        throw TCommandError(ExitFailure, "cannot read the speed bar's geometry (error " +
                                             std::to_string(GetLastError()) + ")");
    TBarGeometry g;
    g.width = info.rcScrollBar.right - info.rcScrollBar.left;
    g.height = info.rcScrollBar.bottom - info.rcScrollBar.top;
    g.arrow = info.dxyLineButton;
    g.thumbLeft = info.xyThumbTop;
    g.thumbRight = info.xyThumbBottom;
    SCROLLINFO range{sizeof range, SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &range);
    int track = g.width - 2 * g.arrow - (g.thumbRight - g.thumbLeft);
    g.valuesPerPixel = track > 0 ? double(range.nMax - range.nMin) / track : 1;
    return g;
}

}  // namespace

TEditorDriver::TEditorDriver(HWND editor) : editor_(editor) {
    if (!IsWindow(editor_)) throw TCommandError(ExitFailure, "the plugin shows no editor window to work in");
}

// A click as the window system reports it: the pointer arrives, the left
// button goes down and comes up at the same place.
void TEditorDriver::Click(HWND window, POINT at) {
    PostClick(window, at);
    Settle();
}

void TEditorDriver::SelectShape(TShape shape) { Click(editor_, lfo_editor::PictureOf(shape)); }

void TEditorDriver::Start() { Click(editor_, lfo_editor::kStartButton); }

void TEditorDriver::Stop() { Click(editor_, lfo_editor::kStartButton); }

HWND TEditorDriver::SpeedBar() const {
    HWND bar = ChildOfClass(editor_, lfo_editor::kSpeedBarClass);
    if (!bar) throw TCommandError(ExitFailure, "the editor has no speed bar (no child window of class '" +
                                                   std::string(lfo_editor::kSpeedBarClass) + "')");
    return bar;
}

int32_t TEditorDriver::PositionOf(HWND bar) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    return info.nPos;
}

std::optional<int32_t> TEditorDriver::Speed() const {
    HWND bar = ChildOfClass(editor_, lfo_editor::kSpeedBarClass);
    if (!bar) return std::nullopt;
    return PositionOf(bar);
}

// The control runs its own drag loop from the press on, reading the moves
// and the release from the queue, and tells its parent SB_THUMBTRACK and
// SB_THUMBPOSITION with the value under the thumb.
void TEditorDriver::DragThumb(HWND bar, int32_t speed) {
    TBarGeometry g = GeometryOf(bar);
    POINT grip{(g.thumbLeft + g.thumbRight) / 2, g.height / 2};
    POINT to{grip.x + int(std::lround((speed - PositionOf(bar)) / g.valuesPerPixel)), grip.y};
    PostDrag(bar, grip, to);
    Settle();
}

void TEditorDriver::SetSpeed(int32_t speed) {
    HWND bar = SpeedBar();
    for (int drag = 0; drag < kMostDrags && std::abs(speed - PositionOf(bar)) > GeometryOf(bar).valuesPerPixel;
         ++drag)
        DragThumb(bar, speed);
    TBarGeometry g = GeometryOf(bar);
    // Each arrow click is one line step; a drag leaves at most a pixel's worth.
    const int mostClicks = int(std::ceil(2 * g.valuesPerPixel)) + 2;
    for (int click = 0; click < mostClicks && PositionOf(bar) != speed; ++click) {
        POINT arrow{speed > PositionOf(bar) ? g.width - 1 - g.arrow / 2 : g.arrow / 2, g.height / 2};
        Click(bar, arrow);
    }
    if (PositionOf(bar) != speed)
        throw TCommandError(ExitFailure, "the speed bar stopped at " + std::to_string(PositionOf(bar)) +
                                             ", not at " + std::to_string(speed));
}
