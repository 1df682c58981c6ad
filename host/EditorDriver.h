// Works the LFO editor the way a user's mouse does: messages posted to the
// editor's windows, exactly those the window system sends for a pointer
// that moves, presses and releases there. Nothing calls the plugin directly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "host/LfoEditor.h"

class TEditorDriver {
public:
    // Throws TCommandError when the editor is no window.
    explicit TEditorDriver(HWND editor);

    // The pointer moves over the shape's picture, then presses and releases there.
    void SelectShape(TShape shape);
    // The pointer moves over the start button, presses and releases.
    void Start();
    // A click on the stop button, which stands where the start button was.
    void Stop();
    // The speed bar's thumb dragged near the value, then the arrows clicked
    // for the last steps. Throws TCommandError when the bar stops elsewhere.
    void SetSpeed(int32_t speed);
    // The position the speed bar shows; none when the editor has no speed bar.
    std::optional<int32_t> Speed() const;

private:
    HWND SpeedBar() const;  // throws when there is none
    static int32_t PositionOf(HWND bar);
    // Posted, then delivered until the editor has taken it all.
    void Click(HWND window, POINT at);
    void DragThumb(HWND bar, int32_t speed);

    HWND editor_;
};
