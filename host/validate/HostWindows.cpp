/*
 * Makes host windows on a grid three columns wide and destroys those still listed when the object
 * goes.
 */
#include "host/validate/HostWindows.h"

#include <algorithm>

#include "host/drive/HostWindow.h"

namespace {

constexpr SIZE kSize = {300, 140};
constexpr SIZE kPitch = {330, 170};
constexpr POINT kOrigin = {20, 20};

}  // namespace

THostWindows::~THostWindows() {
    for (HWND window : windows_) DestroyWindow(window);
}

HWND THostWindows::Make(int slot) {
    // Slot 4 is column 1, row 1, so its corner lies at 350, 190.
    const POINT at = {kOrigin.x + (slot % 3) * kPitch.cx, kOrigin.y + (slot / 3) * kPitch.cy};
    HWND window = NewHostWindow("validate", at, kSize);
    windows_.push_back(window);
    return window;
}

void THostWindows::Destroy(HWND window) {
    // Unlisted first, so that the destructor doesn't destroy the handle again.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    DestroyWindow(window);
}
