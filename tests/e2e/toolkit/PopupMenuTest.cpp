// Popup menus: built from the model's items, chosen with real key strokes
// while the menu runs its own message loop.
#include "Win32Fixture.h"
#include "host/drive/MenuDriver.h"
#include "toolkit/Menus.h"
#include "toolkit/Platform.h"

namespace e2e {
namespace {

// What a menu showed and which item its keys chose.
struct TTracked {
    TMenuSession session;
    TMenuItem* chosen = nullptr;
};

// The fixture's menu holds Reset, a separator, Alpha (checked), Beta (disabled) and Gamma, at
// indexes 0 to 4. The separator counts as an item, so Alpha is Item(2). Each item logs its click.
class PopupMenus : public FormInHost {
protected:
    void SetUp() override {
        FormInHost::SetUp();
        menu_ = std::make_unique<TPopupMenu>(nullptr);
        for (const char* caption : {"Reset", "-", "Alpha", "Beta", "Gamma"}) {
            auto* item = new TMenuItem(menu_.get());
            // The caption is compared as a std::string because two char pointers would compare
            // addresses, not text.
            item->Name = caption == std::string("-") ? "Line" : caption;
            item->Caption = caption;
            item->OnClick = TNotifyEvent::Bind<&TLog::Click>(&log_);
            menu_->Items()->Add(item);
        }
        Item(2)->Checked = true;
        Item(3)->Enabled = false;
    }
    void TearDown() override {
        // The reverse of SetUp: the menu goes while the form is still there.
        menu_.reset();
        FormInHost::TearDown();
    }
    TMenuItem* Item(int i) const { return menu_->Items()->Items(i); }
    // The menu keeps the thread in its own message loop until it closes, so the call that opens it
    // is handed to DriveMenu together with the keys. The result is written through the reference
    // before DriveMenu returns.
    TTracked Track(const std::vector<WORD>& keys, TWindowHandle owner) {
        TTracked tracked;
        tracked.session =
            DriveMenu(keys, [&] { tracked.chosen = platform::TrackPopupMenu(*menu_->Items(), {120, 120}, owner); });
        return tracked;
    }
    std::unique_ptr<TPopupMenu> menu_;
};

TEST_F(PopupMenus, ShowsTheModelsItemsWithTheirMarks) {
    // Escape closes the menu without a choice, yet the session still holds the items it showed.
    const TTracked tracked = Track({VK_ESCAPE}, form_->Form.Handle());
    EXPECT_EQ(tracked.chosen, nullptr);
    EXPECT_EQ(MenuItemsText(tracked.session.items), "Reset | ---- | [x] Alpha | Beta (grayed) | Gamma");
}

TEST_F(PopupMenus, ReturnsTheItemChosenWithTheKeyboard) {
    struct Case {
        std::vector<WORD> keys;
        int expected;  // -1: none
    };
    // No item is marked when the menu opens: the first Down marks Reset, the second passes index 1
    // and marks Alpha, and Up starts from the bottom with Gamma.
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, 0},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 2},  // the separator is passed over
        {{VK_UP, VK_RETURN}, 4},
        {{VK_DOWN, VK_ESCAPE}, -1},
    };
    for (const Case& c : cases) {
        TMenuItem* chosen = Track(c.keys, form_->Form.Handle()).chosen;
        EXPECT_EQ(chosen, c.expected < 0 ? nullptr : Item(c.expected)) << c.keys.size() << " keys";
        // Whatever the closed menu left in the queue is handled before the next one opens.
        DeliverQueued();
    }
}

TEST_F(PopupMenus, ADisabledItemCannotBeChosen) {
    // Two Ups lead from Gamma to the grayed Beta, where Return must choose nothing. The Escapes
    // then end a menu that is still open, which would otherwise hold the thread.
    EXPECT_EQ(Track({VK_UP, VK_UP, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, form_->Form.Handle()).chosen, nullptr);
}

TEST_F(PopupMenus, WorksWithoutAnOwnerWindow) {
    EXPECT_EQ(Track({VK_DOWN, VK_RETURN}, 0).chosen, Item(0));
}

TEST_F(PopupMenus, MenusOfShrinkingLengthEachShowTheirOwnItems) {
    // The round goes into each caption, so an item left over from a longer menu before cannot pass
    // for one of the current round.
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
        const TTracked tracked = Track({VK_UP, VK_RETURN}, form_->Form.Handle());
        // Up marks the last item, so the choice also shows where the menu ends: index 7 for eight
        // items, 0 for one.
        EXPECT_EQ(tracked.chosen, Item(count - 1)) << count;
        std::vector<std::string> shown;
        for (const TShownMenuItem& item : tracked.session.items) shown.push_back(item.text);
        EXPECT_EQ(shown, captions);
        DeliverQueued();
        ++round;
    }
}

TEST_F(PopupMenus, ARightClickOnTheTrackBarOpensItsMenuThere) {
    form_->Bar->SetPopupMenu(menu_.get());
    // Nothing is returned here as Track returns it: the control opens the menu itself, and the
    // choice shows through the item's OnClick in the log.
    DriveMenu({VK_DOWN, VK_DOWN, VK_RETURN},
              [&] { RightClickAt(Hwnd(form_->Bar->Handle()), {20, 10}); });
    EXPECT_EQ(menu_->PopupComponent(), form_->Bar);
    EXPECT_EQ(log_.Entries, std::vector<std::string>{"Alpha click"});
}

TEST_F(PopupMenus, ARightClickOnAnImageOpensTheImagesMenu) {
    form_->Square->SetPopupMenu(menu_.get());
    DriveMenu({VK_UP, VK_RETURN}, [&] {
        RightClickAt(form_->Window(), {form_->Square->Left + 2, form_->Square->Top + 2});
    });
    EXPECT_EQ(menu_->PopupComponent(), form_->Square);
    // The right button's release is reported to the image before the menu's choice, and unlike the
    // left button it makes no "Square click".
    EXPECT_EQ(log_.Entries, (std::vector<std::string>{"Square up 2,2", "Gamma click"}));
}

}  // namespace
}  // namespace e2e
