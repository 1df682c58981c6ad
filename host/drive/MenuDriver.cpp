/*
 * Drives a popup menu from a thread timer, because open() may not return while the menu's modal
 * loop runs. DriveMenu publishes its state through the drive pointer and starts the timer; Poll
 * then waits for a menu window, records its items and place, types the keys once and, if the menu
 * outlasts them, ends it. The session is returned after open() comes back.
 */
#include "host/drive/MenuDriver.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kPollMs = 15;
constexpr auto kMostOpenAfterKeys = std::chrono::milliseconds(1500);

struct TDrive {
    const std::vector<WORD>* keys;
    TMenuSession session;
    bool typed = false;
    Clock::time_point typedAt;
};
// A timer procedure gets no pointer from its caller, so the state is reached through this; it is
// null outside DriveMenu.
TDrive* drive = nullptr;

// Each key pressed and released, all in one go.
void TypeKeys(const std::vector<WORD>& keys) {
    // Down and up alternate: for two keys, strokes 0 and 1 are the first key, 2 and 3 the second.
    std::vector<INPUT> strokes(2 * keys.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
        strokes[i].type = INPUT_KEYBOARD;
        strokes[i].ki.wVk = keys[i / 2];
        strokes[i].ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(UINT(strokes.size()), strokes.data(), sizeof(INPUT));
}

TShownMenuItem ShownItem(HMENU menu, int position) {
    char text[128] = "";
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    GetMenuItemInfoA(menu, UINT(position), TRUE, &info);
    const bool separator = (info.fType & MFT_SEPARATOR) != 0;
    // A separator reads as grayed too.
    return {separator, (info.fState & MFS_CHECKED) != 0, !separator && (info.fState & MFS_GRAYED) != 0, text};
}

HWND OpenMenuWindow() {
    // The system's own window class for menus is named #32768.
    HWND menu = FindWindowA("#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

// Runs inside the menu's message loop.
void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    if (drive == nullptr) return;
    HWND menu = OpenMenuWindow();
    if (!drive->typed) {
        if (menu == nullptr) return;
        drive->session.opened = true;
        const auto shown = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(shown); ++i) drive->session.items.push_back(ShownItem(shown, i));
        RECT place;
        GetWindowRect(menu, &place);
        drive->session.at = {place.left, place.top};
        TypeKeys(*drive->keys);
        drive->typed = true;
        drive->typedAt = Clock::now();
    } else if (menu != nullptr && Clock::now() - drive->typedAt > kMostOpenAfterKeys) {
        // EndMenu closes the calling thread's menu, which works here as the timer fires on that
        // thread.
        drive->session.closedByKeys = false;
        EndMenu();
    }
}

}  // namespace

TMenuSession DriveMenu(const std::vector<WORD>& keys, const std::function<void()>& open) {
    TDrive state{&keys, {}, false, {}};
    drive = &state;
    const UINT_PTR timer = SetTimer(nullptr, 0, kPollMs, Poll);
    open();
    KillTimer(nullptr, timer);
    drive = nullptr;
    // With no menu shown, closedByKeys is still true, so opened has to be checked first.
    return state.session;
}

std::string MenuItemsText(const std::vector<TShownMenuItem>& items) {
    std::string text;
    for (const TShownMenuItem& item : items) {
        if (!text.empty()) text += " | ";
        text += item.separator ? "----" : (item.checked ? "[x] " : "") + item.text + (item.grayed ? " (grayed)" : "");
    }
    return text.empty() ? "no items" : text;
}
