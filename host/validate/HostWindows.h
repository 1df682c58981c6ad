// Top-level windows of the host's, each in a place of its own on the screen
// so that editors shown in them never overlap, shown without activation:
// without a window manager, Wine waits for one when an activated window goes.
#pragma once

#include <windows.h>

#include <vector>

class THostWindows {
public:
    THostWindows() = default;
    ~THostWindows();
    THostWindows(const THostWindows&) = delete;
    THostWindows& operator=(const THostWindows&) = delete;

    // A window at one of the screen's slots (three to a row); throws
    // TCommandError when none can be made.
    HWND Make(int slot);
    void Destroy(HWND window);

    static constexpr int kSlots = 9;

private:
    std::vector<HWND> windows_;
};
