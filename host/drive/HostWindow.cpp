/*
 * Makes a popup window of a class registered on first use, and shows it without activating it. The
 * class hands its messages to DefWindowProcA, so the window has no behaviour of its own.
 */
#include "host/drive/HostWindow.h"

#include <string>

#include "host/CommandLine.h"

namespace {

const char kClass[] = "KestroHostWindow";

bool RegisterOnce() {
    // The static runs the registration once and keeps its result, since registering the same class
    // name again would fail.
    static const bool registered = [] {
        WNDCLASSA host{};
        host.lpfnWndProc = DefWindowProcA;
        host.hInstance = GetModuleHandleA(nullptr);
        host.hCursor = LoadCursor(nullptr, IDC_ARROW);
        host.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        host.lpszClassName = kClass;
        return RegisterClassA(&host) != 0;
    }();
    return registered;
}

}  // namespace

HWND NewHostWindow(const char* title, POINT at, SIZE size, DWORD exStyle) {
    // A failed registration skips the creation and ends in the same exception.
    HWND window = RegisterOnce() ? CreateWindowExA(exStyle, kClass, title, WS_POPUP | WS_CLIPCHILDREN, at.x, at.y,
                                                   size.cx, size.cy, nullptr, nullptr, GetModuleHandleA(nullptr),
                                                   nullptr)
                                 : nullptr;
    if (window == nullptr)
        throw TCommandError(ExitFailure, "cannot make a host window (error " + std::to_string(GetLastError()) +
                                             "); is there a display for this Wine session?");
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}
