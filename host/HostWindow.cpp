/*
 * Makes the popup window, registering its class on the first call; null means that registering or
 * creating failed.
 */
#include "host/HostWindow.h"

namespace {

const char kClass[] = "KestroHostWindow";

bool RegisterOnce() {
    // Runs once per process, so a failed registration is remembered and not tried again.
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
    if (!RegisterOnce()) return nullptr;
    // WS_CLIPCHILDREN keeps the grey background from being painted over a child editor.
    HWND window = CreateWindowExA(exStyle, kClass, title, WS_POPUP | WS_CLIPCHILDREN, at.x, at.y, size.cx, size.cy,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window != nullptr) ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}
