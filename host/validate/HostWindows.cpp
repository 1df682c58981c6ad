#include "host/validate/HostWindows.h"

#include <algorithm>
#include <string>

#include "host/CommandLine.h"

namespace {

const char kClass[] = "KestroValidateHost";
constexpr SIZE kSize = {300, 140};
constexpr SIZE kPitch = {330, 170};
constexpr POINT kOrigin = {20, 20};

void RegisterOnce() {
    static const bool registered = [] {
        WNDCLASSA host{};
        host.lpfnWndProc = DefWindowProcA;
        host.hInstance = GetModuleHandleA(nullptr);
        host.hCursor = LoadCursor(nullptr, IDC_ARROW);
        host.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        host.lpszClassName = kClass;
        return RegisterClassA(&host) != 0;
    }();
    if (!registered) throw TCommandError(ExitFailure, "cannot register the host window class");
}

}  // namespace

THostWindows::~THostWindows() {
    for (HWND window : windows_) DestroyWindow(window);
}

HWND THostWindows::Make(int slot) {
    RegisterOnce();
    const int x = kOrigin.x + (slot % 3) * kPitch.cx, y = kOrigin.y + (slot / 3) * kPitch.cy;
    HWND window = CreateWindowExA(0, kClass, "validate", WS_POPUP | WS_CLIPCHILDREN, x, y, kSize.cx, kSize.cy, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr)
        throw TCommandError(ExitFailure, "cannot make a host window (error " + std::to_string(GetLastError()) +
                                             "); is there a display for this Wine session?");
    ShowWindow(window, SW_SHOWNOACTIVATE);
    windows_.push_back(window);
    return window;
}

void THostWindows::Destroy(HWND window) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    DestroyWindow(window);
}
