// A live scope of the controller stream: the last few seconds as a line,
// redrawn about 30 times a second from a timer. Each frame is drawn into a
// memory bitmap and copied to the window: a polyline of a few points per
// pixel column, in thin strokes only, and one blit. The plugin's ticks are
// served by the same thread, so a frame holds them up; it is kept to a
// millisecond or two, which the tick source catches up.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "host/DibCanvas.h"
#include "host/ControllerStream.h"

class TScopeView {
public:
    TScopeView(HWND parent, SIZE size);
    ~TScopeView();
    TScopeView(const TScopeView&) = delete;
    TScopeView& operator=(const TScopeView&) = delete;

    HWND Window() const { return window_; }
    // A controller value as it arrives (host clock time).
    void Add(double timeMs, int32_t controller);
    // How many values came in the last this many milliseconds.
    size_t ValuesSince(double timeMs) const;
    // Runs at each frame, before it is drawn.
    std::function<void()> OnFrame;

    static constexpr double kSpanMs = 5000;
    static constexpr UINT kFrameMs = 33;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Frame();
    void Draw(HDC dc, RECT area, double nowMs);
    void Forget(double beforeMs);
    void Paint();

    HWND window_ = nullptr;
    std::unique_ptr<TDibCanvas> canvas_;
    std::vector<TStreamPoint> points_;
};
