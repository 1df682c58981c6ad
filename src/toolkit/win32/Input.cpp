// Pointer, capture and window lookups.
#include "toolkit/Platform.h"
#include "toolkit/win32/Win32.h"

namespace platform {

using win32::ToHandle;
using win32::ToHwnd;

bool IsWindow(TWindowHandle window) { return window != 0 && ::IsWindow(ToHwnd(window)); }

TPoint GetCursorPos() {
    POINT p = {};
    ::GetCursorPos(&p);
    return {p.x, p.y};
}

// The system keeps capture per thread: a window of another thread that holds it reads as 0 here.
TWindowHandle GetCaptureWindow() { return ToHandle(::GetCapture()); }
void SetCaptureWindow(TWindowHandle window) { ::SetCapture(ToHwnd(window)); }
void ReleaseCaptureWindow() { ::ReleaseCapture(); }

// WindowFromPoint passes over disabled children; going down from there
// finds them too.
TWindowHandle WindowFromPoint(TPoint screen) {
    const POINT point = {screen.X, screen.Y};
    HWND window = ::WindowFromPoint(point);
    while (window != nullptr) {
        // Converted afresh from the screen point on each pass, since ScreenToClient overwrites its
        // argument and every level has its own client origin.
        POINT client = point;
        ::ScreenToClient(window, &client);
        HWND child = ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE);
        // With no child at the point the call returns the window itself, so without the second
        // test the loop would never end; null means the point lies outside it.
        if (child == nullptr || child == window) break;
        window = child;
    }
    return ToHandle(window);
}

TPoint ScreenToClient(TWindowHandle window, TPoint screen) {
    POINT p = {screen.X, screen.Y};
    ::ScreenToClient(ToHwnd(window), &p);
    return {p.x, p.y};
}

}  // namespace platform
