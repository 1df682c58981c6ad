// Popup menus: a native menu made afresh from the model's items for each
// popup and destroyed after it (a menu reused across popups whose item
// count shrinks corrupts the heap under Wine 8).
#include <optional>
#include <vector>

#include "toolkit/Menus.h"
#include "toolkit/Platform.h"
#include "toolkit/win32/Win32.h"

namespace platform {

namespace {

// The items' command ids are their index + 1; 0 means none chosen.
HMENU BuildMenu(const TMenuItem& items, std::vector<TMenuItem*>& byCommand) {
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < items.Count(); ++i) {
        TMenuItem* item = items.Items(i);
        byCommand.push_back(item);
        const UINT id = static_cast<UINT>(byCommand.size());
        if (item->IsLine()) {
            AppendMenuA(menu, MF_SEPARATOR, id, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (item->Checked ? MF_CHECKED : 0) | (item->Enabled ? 0 : MF_GRAYED);
        AppendMenuA(menu, flags, id, item->Caption.c_str());
    }
    return menu;
}

// Stands in for the owner when the menu has none: a hidden window for the
// menu's messages.
class TStandInOwner {
public:
    TStandInOwner() {
        win32::RegisterClassOnce(kClass, DefWindowProcA);
        hwnd_ = CreateWindowExA(WS_EX_TOOLWINDOW, kClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                win32::ModuleInstance(), nullptr);
    }
    ~TStandInOwner() { DestroyWindow(hwnd_); }
    TStandInOwner(const TStandInOwner&) = delete;
    TStandInOwner& operator=(const TStandInOwner&) = delete;
    HWND Handle() const { return hwnd_; }

private:
    static constexpr const char* kClass = "KestroMenuOwner";
    HWND hwnd_;
};

}  // namespace

TMenuItem* TrackPopupMenu(TMenuItem& Items, TPoint screen, TWindowHandle owner) {
    std::vector<TMenuItem*> byCommand;
    HMENU menu = BuildMenu(Items, byCommand);
    std::optional<TStandInOwner> standIn;
    if (owner == 0) standIn.emplace();
    HWND window = standIn ? standIn->Handle() : win32::ToHwnd(owner);
    // Without the foreground the menu does not close when the user clicks
    // elsewhere; the null message after it lets the owner see it closed.
    SetForegroundWindow(GetAncestor(window, GA_ROOT));
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                           screen.X, screen.Y, 0, window, nullptr));
    PostMessageA(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen >= 1 && chosen <= byCommand.size() ? byCommand[chosen - 1] : nullptr;
}

}  // namespace platform
