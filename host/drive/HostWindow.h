// A plain top-level window standing in for a host's, for an editor to be
// shown in.
#pragma once

#include <windows.h>

// Shown without activation: with no window manager, Wine waits two seconds
// for one when an activated window goes. Throws TCommandError(ExitFailure)
// when it cannot be made (no display for the Wine session, say).
HWND NewHostWindow(const char* title, POINT at, SIZE size, DWORD exStyle = 0);

// A host window that goes with its owner.
class THostWindow {
public:
    THostWindow(const char* title, POINT at, SIZE size, DWORD exStyle = 0)
        : window_(NewHostWindow(title, at, size, exStyle)) {}
    ~THostWindow() { DestroyWindow(window_); }
    THostWindow(const THostWindow&) = delete;
    THostWindow& operator=(const THostWindow&) = delete;
    HWND Handle() const { return window_; }

private:
    HWND window_;
};
