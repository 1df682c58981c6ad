// Popup menus: built from the model's items, chosen with real key strokes
// while the menu runs its own message loop.
#include <ostream>

#include "Win32Fixture.h"
#include "toolkit/Menus.h"
#include "toolkit/Platform.h"

namespace e2e {
namespace {

// What the native menu showed, seen from inside its loop.
struct TShownItem {
    bool separator, checked, grayed;
    std::string text;
    bool operator==(const TShownItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TShownItem& item) {
    if (item.separator) return out << "----";
    return out << (item.checked ? "[x] " : "") << item.text << (item.grayed ? " (grayed)" : "");
}

// Keys typed into the next menu that opens, and what it showed.
struct TMenuDriver {
    std::vector<WORD> keys;
    std::vector<TShownItem> shown;
};
TMenuDriver* driver = nullptr;

void Type(WORD key) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = key;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

void CALLBACK DriveMenu(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menuWindow = FindWindowA("#32768", nullptr);
    if (menuWindow == nullptr || !IsWindowVisible(menuWindow)) return;  // not open yet
    KillTimer(nullptr, id);
    auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
        char text[64] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        const bool separator = (state & MF_SEPARATOR) != 0;  // which reads as grayed too
        driver->shown.push_back({separator, (state & MF_CHECKED) != 0, !separator && (state & MF_GRAYED) != 0, text});
    }
    for (WORD key : driver->keys) Type(key);
}

// Runs Open with the keys typed into the menu it opens.
template <typename Open>
auto WithKeys(TMenuDriver& d, Open open) {
    driver = &d;
    SetTimer(nullptr, 0, 50, DriveMenu);
    auto result = open();
    driver = nullptr;
    return result;
}

class PopupMenus : public FormInHost {
protected:
    void SetUp() override {
        FormInHost::SetUp();
        menu_ = std::make_unique<TPopupMenu>(nullptr);
        for (const char* caption : {"Reset", "-", "Alpha", "Beta", "Gamma"}) {
            auto* item = new TMenuItem(menu_.get());
            item->Name = caption == std::string("-") ? "Line" : caption;
            item->Caption = caption;
            item->OnClick = TNotifyEvent::Bind<&TLog::Click>(&log_);
            menu_->Items()->Add(item);
        }
        Item(2)->Checked = true;
        Item(3)->Enabled = false;
    }
    void TearDown() override {
        menu_.reset();
        FormInHost::TearDown();
    }
    TMenuItem* Item(int i) const { return menu_->Items()->Items(i); }
    TMenuItem* Track(TMenuDriver& d, TWindowHandle owner) {
        return WithKeys(d, [&] { return platform::TrackPopupMenu(*menu_->Items(), {120, 120}, owner); });
    }
    std::unique_ptr<TPopupMenu> menu_;
};

TEST_F(PopupMenus, ShowsTheModelsItemsWithTheirMarks) {
    TMenuDriver d{{VK_ESCAPE}, {}};
    EXPECT_EQ(Track(d, form_->Form.Handle()), nullptr);
    const std::vector<TShownItem> expected = {
        {false, false, false, "Reset"}, {true, false, false, ""},     {false, true, false, "Alpha"},
        {false, false, true, "Beta"},   {false, false, false, "Gamma"},
    };
    EXPECT_EQ(d.shown, expected);
}

TEST_F(PopupMenus, ReturnsTheItemChosenWithTheKeyboard) {
    struct Case {
        std::vector<WORD> keys;
        int expected;  // -1: none
    };
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, 0},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 2},  // the separator is passed over
        {{VK_UP, VK_RETURN}, 4},
        {{VK_DOWN, VK_ESCAPE}, -1},
    };
    for (const Case& c : cases) {
        TMenuDriver d{c.keys, {}};
        TMenuItem* chosen = Track(d, form_->Form.Handle());
        EXPECT_EQ(chosen, c.expected < 0 ? nullptr : Item(c.expected)) << c.keys.size() << " keys";
        Pump();
    }
}

TEST_F(PopupMenus, ADisabledItemCannotBeChosen) {
    TMenuDriver d{{VK_UP, VK_UP, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, {}};
    EXPECT_EQ(Track(d, form_->Form.Handle()), nullptr);
}

TEST_F(PopupMenus, WorksWithoutAnOwnerWindow) {
    TMenuDriver d{{VK_DOWN, VK_RETURN}, {}};
    EXPECT_EQ(Track(d, 0), Item(0));
}

TEST_F(PopupMenus, MenusOfShrinkingLengthEachShowTheirOwnItems) {
    int round = 0;
    for (int count : {8, 4, 2, 5, 1}) {
        while (menu_->Items()->Count() > 0) menu_->Items()->Delete(0);
        std::vector<std::string> captions;
        for (int i = 0; i < count; ++i) {
            auto* item = new TMenuItem(menu_.get());
            item->Caption = "Round " + std::to_string(round) + " item " + std::to_string(i);
            menu_->Items()->Add(item);
            captions.push_back(item->Caption);
        }
        TMenuDriver d{{VK_UP, VK_RETURN}, {}};
        EXPECT_EQ(Track(d, form_->Form.Handle()), Item(count - 1)) << count;
        std::vector<std::string> shown;
        for (const TShownItem& item : d.shown) shown.push_back(item.text);
        EXPECT_EQ(shown, captions);
        Pump();
        ++round;
    }
}

TEST_F(PopupMenus, ARightClickOnTheTrackBarOpensItsMenuThere) {
    form_->Bar->SetPopupMenu(menu_.get());
    TMenuDriver d{{VK_DOWN, VK_DOWN, VK_RETURN}, {}};
    WithKeys(d, [&] {
        ClickAt(Hwnd(form_->Bar->Handle()), 20, 10, WM_RBUTTONDOWN, WM_RBUTTONUP);
        return 0;
    });
    EXPECT_EQ(menu_->PopupComponent(), form_->Bar);
    EXPECT_EQ(log_.Entries, std::vector<std::string>{"Alpha click"});
}

TEST_F(PopupMenus, ARightClickOnAnImageOpensTheImagesMenu) {
    form_->Square->SetPopupMenu(menu_.get());
    TMenuDriver d{{VK_UP, VK_RETURN}, {}};
    WithKeys(d, [&] {
        ClickAt(form_->Window(), form_->Square->Left + 2, form_->Square->Top + 2, WM_RBUTTONDOWN, WM_RBUTTONUP);
        return 0;
    });
    EXPECT_EQ(menu_->PopupComponent(), form_->Square);
    EXPECT_EQ(log_.Entries, (std::vector<std::string>{"Square up 2,2", "Gamma click"}));
}

}  // namespace
}  // namespace e2e
