// The controller bar's context menu through real input: a right-click on the
// bar's one visible row opens the platform's popup menu, real key strokes
// choose in it, and the host hears of the choice.
#include "PlugInHost.h"

#include <commctrl.h>

#include "host/drive/MenuDriver.h"
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"

namespace plug_e2e {
namespace {

using K = THostCall::Kind;

// The message goes in the field after the tag, and the entry's number in the value field.
THostCall Message(int32_t message, int32_t value) { return {K::HostMessage, kTag, message, 0, value, ""}; }
THostCall Call(K kind, int32_t value, const std::string& text = "") { return {kind, kTag, 0, 0, value, text}; }

// Each test starts with the bar on screen, three host entries (plain, checked, disabled) and an
// empty list of calls.
class ContextMenuInput : public EditorInHost {
protected:
    void SetUp() override {
        EditorInHost::SetUp();
        hostObject_->MenuEntries = {{"Learn", 0}, {"Ratio", MEF_Checked}, {"Locked", MEF_Disabled}};
        ShowEditorIn(host_);
        bar_ = ChildOfClass(Editor(), "msctls_trackbar32");
        ASSERT_NE(bar_, nullptr);
        // Calls made while the editor was being set up must not count in the tests' exact
        // comparisons.
        hostObject_->ClearCalls();
    }

    // Right-clicks the bar where it shows, with the keys typed into the menu.
    TMenuSession RightClickBar(const std::vector<WORD>& keys) const {
        const TMenuSession session = DriveMenu(keys, [&] { RightClickAt(bar_, {kClickX, 0}); });  // its row in the editor
        // Queued messages are delivered first, so that the calls they cause are recorded before a
        // test compares them.
        DeliverQueued();
        return session;
    }

    // Used for the click and for the expected menu position, so the two stay in step.
    static constexpr int kClickX = 100;
    HWND bar_ = nullptr;
};

// The host is asked for its entries, from 0 until it has none.
const std::vector<THostCall> kQuestions = {
    Message(HM_ParamMenuEntry, 0), Message(HM_ParamMenuEntry, 1), Message(HM_ParamMenuEntry, 2),
    Message(HM_ParamMenuEntry, 3)};

// Escape leaves without a choice, so the four questions are all the host hears. The click point is
// in the editor's client coordinates and is converted to the screen's to compare it with the
// menu's place.
TEST_F(ContextMenuInput, ARightClickOnTheBarShowsResetAndTheHostsEntriesThere) {
    const TMenuSession d = RightClickBar({VK_ESCAPE});
    EXPECT_EQ(MenuItemsText(d.items), "Reset | ---- | Learn | [x] Ratio | Locked (grayed)");
    POINT click = oracle::As<POINT>(oracle::OnControllerBar(kClickX));
    ClientToScreen(Editor(), &click);
    EXPECT_EQ(d.at.x, click.x);
    EXPECT_EQ(d.at.y, click.y);
    EXPECT_EQ(Calls(), kQuestions);
}

TEST_F(ContextMenuInput, ChoosingAnEntryTellsTheHostItsNumber) {
    struct Case {
        const char* what;
        std::vector<WORD> keys;
        std::vector<THostCall> after;  // the questions
    };
    // The first Down lands on Reset, the second passes the separator to Learn (entry 0), the third
    // reaches Ratio (entry 1). Up goes round to the last item, Locked, where Return chooses
    // nothing and Escape ends the menu.
    const Case cases[] = {
        {"the first entry", {VK_DOWN, VK_DOWN, VK_RETURN}, {Message(HM_ParamMenuChoice, 0)}},
        {"the checked second", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {Message(HM_ParamMenuChoice, 1)}},
        {"the disabled third, which cannot be chosen", {VK_UP, VK_RETURN, VK_ESCAPE}, {}},
        {"none", {VK_DOWN, VK_ESCAPE}, {}},
    };
    for (const Case& c : cases) {
        hostObject_->ClearCalls();
        RightClickBar(c.keys);
        std::vector<THostCall> expected = kQuestions;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(Calls(), expected) << c.what;
    }
}

// Starting at 20000, Reset moves the bar, which reports the change with three calls before Reset
// adds its own two. Starting at 500 the bar has nothing to report, so only Reset's two remain.
TEST_F(ContextMenuInput, ResetMovesTheBarTo500AndTellsTheHost) {
    struct Case {
        const char* what;
        int32_t from;
        std::vector<THostCall> after;
    };
    const Case cases[] = {
        {"from elsewhere: the bar's own report, then Reset's",
         20000,
         {Call(K::NotifyControllerValue, 500), Call(K::ShowHintText, 0, "0%"), Call(K::NotifyParamChanged, 500),
          Call(K::NotifyControllerValue, 500), Call(K::NotifyParamChanged, 500)}},
        {"at 500 already: only Reset's", 500, {Call(K::NotifyControllerValue, 500), Call(K::NotifyParamChanged, 500)}},
    };
    for (const Case& c : cases) {
        // Sets the value and the control together; the check below makes sure the bar really
        // starts at the case's position, on which the expected calls depend.
        plug_->HandleParam(0, c.from, PF_SetValue | PF_SetControl);
        ASSERT_EQ(SendMessageA(bar_, TBM_GETPOS, 0, 0), c.from);
        // Cleared after the preparation, so that only the calls from the menu are compared.
        hostObject_->ClearCalls();
        RightClickBar({VK_DOWN, VK_RETURN});
        std::vector<THostCall> expected = kQuestions;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(Calls(), expected) << c.what;
        EXPECT_EQ(SendMessageA(bar_, TBM_GETPOS, 0, 0), 500) << c.what;
        // The bar's position and the plug-in's value are read separately, since both must end at
        // 500.
        EXPECT_EQ(plug_->HandleParam(0, -1, PF_GetValue), 500) << c.what;
    }
}

}  // namespace
}  // namespace plug_e2e
