// A popup menu driven the way a user drives it: opened by the caller (a
// right-click), read from its window once it shows, and answered with real
// key strokes (SendInput) inside the menu's own message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct TShownMenuItem {
    bool separator = false;
    bool checked = false;
    bool grayed = false;
    std::string text;
    bool operator==(const TShownMenuItem&) const = default;
};

struct TMenuSession {
    bool opened = false;
    bool closedByKeys = true;  // false: still open after the keys, closed by force
    POINT at{};                // the menu's top-left corner on the screen
    std::vector<TShownMenuItem> items;
};

// Types keys into the first popup menu that opens while open runs. A menu
// still open a while after its keys is ended, so no key can hang the host.
TMenuSession DriveMenu(const std::vector<WORD>& keys, const std::function<void()>& open);

// "Reset | ---- | [x] Ratio | Locked (grayed)".
std::string MenuItemsText(const std::vector<TShownMenuItem>& items);
