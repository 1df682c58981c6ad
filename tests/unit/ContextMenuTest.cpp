// The controller bar's context menu, opened the way the platform opens it:
// a right-click on an editor's bar, then an item chosen (or none).
#include "PlugFixture.h"

namespace {

using Captions = std::vector<std::string>;
using Entries = std::vector<THostObject::TMenuEntry>;

// The menu asks for entries by number from 0 until the host has no more, so n entries cost n + 1
// questions: two entries give questions 0, 1 and 2. The exact call lists below depend on this.
THostCall EntryAsked(int32_t tag, int32_t number) { return MessageOut(tag, HM_ParamMenuEntry, 0, number); }
THostCall ChoiceOut(int32_t tag, int32_t number) { return MessageOut(tag, HM_ParamMenuChoice, 0, number); }

class ContextMenuTest : public PlugTest {
protected:
    void SetUp() override {
        PlugTest::SetUp();
        // The chooser stands in for the user. It runs while the popup is open, when the host's
        // entries are already in the menu, so it can record the captions and pick by index. A
        // negative choice returns null, which means dismissed.
        headless::SetPopupChooser([this](TMenuItem& items) -> TMenuItem* {
            shown_.clear();
            for (int i = 0; i < items.Count(); ++i) shown_.push_back(items.Items(i)->Caption);
            return choice_ < 0 ? nullptr : items.Items(choice_);
        });
    }

    // A right-click on the plugin's controller bar; the menu then takes the
    // item at `choice`, or is dismissed.
    void RightClick(TTestPlug* plug, int choice = -1) {
        // Must be set before the popup, because the chooser reads it from inside ContextPopup.
        choice_ = choice;
        plug->Editor()->ControllerBar->ContextPopup({10, 130});
    }
    TPopupMenu& Menu() const { return *SynthResModule->ControlMenu; }

    Captions shown_;  // what the last popup showed
    int choice_ = -1;
};

// One menu serves all instances, so it has to find its instance through the bar it was last opened
// on. The tags in the expected calls tell which instance was served.
TEST_F(ContextMenuTest, TheMenuServesTheInstanceWhoseBarWasRightClicked) {
    TTestPlug* a = Make(host_, 1);
    TTestPlug* b = Make(host_, 2);
    host_.MenuEntries = {{"Learn", 0}, {"Forget", 0}};
    host_.ClearCalls();

    RightClick(b);
    EXPECT_EQ(Menu().PopupComponent(), b->Editor()->ControllerBar);
    EXPECT_CALLS(host_, EntryAsked(2, 0), EntryAsked(2, 1), EntryAsked(2, 2));
    host_.ClearCalls();
    // Index 0 is Reset and 1 the separator, so index 3 is the host's entry 1, "Forget".
    Menu().Items()->Items(3)->Click();  // chosen later, still for b
    EXPECT_CALLS(host_, ChoiceOut(2, 1));

    host_.MenuEntries = {{"Only for A", 0}};
    host_.ClearCalls();
    RightClick(a, 2);
    EXPECT_EQ(shown_, (Captions{"Reset", "-", "Only for A"})) << "b's entries are gone";
    EXPECT_CALLS(host_, EntryAsked(1, 0), EntryAsked(1, 1), ChoiceOut(1, 0));
}

TEST_F(ContextMenuTest, EachPopupShowsTheHostsCurrentEntriesWithTheirFlags) {
    TTestPlug* plug = Make(host_, 4);
    // The extra bit 0x40 must not disturb how the checked and disabled bits are read.
    host_.MenuEntries = {{"Plain", 0}, {"Checked", MEF_Checked}, {"Both", MEF_Checked | MEF_Disabled | 0x40}};
    RightClick(plug);
    EXPECT_EQ(shown_, (Captions{"Reset", "-", "Plain", "Checked", "Both"}));
    const TMenuItem& items = *Menu().Items();
    // The tag holds the host's own number for the entry: the item's index less the two fixed
    // items, so index 4 carries 2.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(items.Items(i)->Tag, i - 2);
    EXPECT_FALSE(items.Items(2)->Checked);
    EXPECT_TRUE(items.Items(2)->Enabled);
    EXPECT_TRUE(items.Items(3)->Checked);
    EXPECT_TRUE(items.Items(3)->Enabled);
    EXPECT_TRUE(items.Items(4)->Checked);
    EXPECT_FALSE(items.Items(4)->Enabled);

    // An entry without a caption still counts as an entry. It shows as a blank item and does not
    // end the list.
    host_.MenuEntries = {{"Plain", 0}, {std::nullopt, 0}};
    RightClick(plug);
    EXPECT_EQ(shown_, (Captions{"Reset", "-", "Plain", ""}));

    host_.MenuEntries.clear();
    host_.ClearCalls();
    RightClick(plug);
    EXPECT_EQ(shown_, (Captions{"Reset", "-"}));
    // With no entries the host is still asked once, since that answer is how the menu learns the
    // list is empty.
    EXPECT_CALLS(host_, EntryAsked(4, 0));
}

TEST_F(ContextMenuTest, AChosenEntrySendsItsNumberAndNothingElse) {
    TTestPlug* plug = Make(host_, 5);
    host_.MenuEntries = {{"First", 0}, {"Second", 0}};
    for (int number : {0, 1}) {
        host_.ClearCalls();
        RightClick(plug, 2 + number);
        EXPECT_CALLS(host_, EntryAsked(5, 0), EntryAsked(5, 1), EntryAsked(5, 2), ChoiceOut(5, number));
        // Choosing a host entry must leave the bar alone; Reset is the item that moves it.
        EXPECT_EQ(plug->Editor()->ControllerBar->Position(), 500);
    }
    host_.MenuEntries = {{"Off", MEF_Disabled}};
    host_.ClearCalls();
    // The chooser hands back the disabled item all the same, so it is the click on it that has to
    // be ignored.
    RightClick(plug, 2);
    EXPECT_CALLS(host_, EntryAsked(5, 0), EntryAsked(5, 1)) << "a disabled entry does nothing";
}

// The bar already stands at 500, so setting it there changes nothing and reports nothing. What
// remains is the value and notice that Reset sends itself.
TEST_F(ContextMenuTest, ResetAt500SendsTheValueAndTheNoticeOnce) {
    TTestPlug* plug = Make(host_, 6);
    host_.ClearCalls();
    RightClick(plug, 0);
    EXPECT_CALLS(host_, EntryAsked(6, 0), ControllerOut(6, 500), ChangedOut(6, 500));
}

TEST_F(ContextMenuTest, ResetElsewhereMovesTheBarAndSendsTheValueAndTheNoticeTwice) {
    TTestPlug* plug = Make(host_, 6);
    plug->Editor()->ControllerBar->UserMoved(40000);
    host_.ClearCalls();
    RightClick(plug, 0);
    // The first three calls come from the bar's own change report, the last two from Reset, which
    // sends no hint. Reset moves the bar before sending its own pair.
    EXPECT_CALLS(host_, EntryAsked(6, 0), ControllerOut(6, 500), HintOut(6, "0%"), ChangedOut(6, 500),
                 ControllerOut(6, 500), ChangedOut(6, 500));
    EXPECT_EQ(plug->Editor()->ControllerBar->Position(), 500);
    EXPECT_EQ(plug->ParamValues[0], 500);
}

TEST_F(ContextMenuTest, ADismissedMenuSendsOnlyTheEntryQuestions) {
    TTestPlug* plug = Make(host_, 6);
    host_.MenuEntries = {{"One", 0}};
    host_.ClearCalls();
    RightClick(plug);
    EXPECT_CALLS(host_, EntryAsked(6, 0), EntryAsked(6, 1));
    // Shows that the menu really opened, so the missing choice comes from the dismissal.
    EXPECT_EQ(headless::PopupCount(), 1);
}

TEST_F(ContextMenuTest, ANewInstanceAfterTheLastOneReusesTheModuleAndItsMenu) {
    TTestPlug* first = Make(host_, 1);
    TSynthResModule* module = SynthResModule;
    TPopupMenu* menu = module->ControlMenu;
    // The module outlives its last instance. The next one must find the same module and menu, and
    // its bar must be attached to that menu.
    Destroy(first);
    EXPECT_EQ(SynthResModule, module);
    TTestPlug* second = Make(host_, 2);
    EXPECT_EQ(SynthResModule, module);
    EXPECT_EQ(second->Editor()->ControllerBar->PopupMenu(), menu);
    host_.ClearCalls();
    RightClick(second, 0);
    EXPECT_CALLS(host_, EntryAsked(2, 0), ControllerOut(2, 500), ChangedOut(2, 500));
}

TEST_F(ContextMenuTest, LoadAndUnloadWithoutInstancesMakeAndReleaseNoModule) {
    EXPECT_EQ(SynthResModule, nullptr);
    // Unloading must cope with a module that was never made.
    ModuleUnload();
    EXPECT_EQ(SynthResModule, nullptr);
    ModuleLoad();  // for the fixture's own unload
    Make(host_, 1);
    EXPECT_NE(SynthResModule, nullptr) << "the first instance makes it";
}

TEST_F(ContextMenuTest, UnloadReleasesTheModuleAnInstanceMade) {
    Destroy(Make(host_, 1));
    ASSERT_NE(SynthResModule, nullptr);
    ModuleUnload();
    EXPECT_EQ(SynthResModule, nullptr);
    // Balances the unload above, because the fixture unloads once more at the end.
    ModuleLoad();
}

TEST_F(ContextMenuTest, AThousandPopupsLeaveOnlyTheLastPopupsItems) {
    TTestPlug* plug = Make(host_, 1);
    host_.MenuEntries = {{"a", 0}, {"b", 0}, {"c", 0}};
    for (int i = 0; i < 1000; ++i) RightClick(plug);
    // Two fixed items and three entries make 5. The component count of 3 covers just the current
    // entries; had the old ones merely been taken off the list, it would have grown to 3000.
    EXPECT_EQ(Menu().Items()->Count(), 5);
    EXPECT_EQ(Menu().Items()->ComponentCount(), 3) << "removed items are freed, not kept by the menu";
}

TEST_F(ContextMenuTest, ADestroyedBarIsForgottenAndTheHandlersThenDoNothing) {
    TTestPlug* a = Make(host_, 1);
    TTestPlug* b = Make(host_, 2);
    host_.MenuEntries = {{"Entry", 0}};
    RightClick(b);
    Destroy(b);
    // The menu must drop its pointer when the bar dies, or the handlers called next would follow
    // it into freed memory.
    EXPECT_EQ(Menu().PopupComponent(), nullptr);
    host_.ClearCalls();
    // Called directly because the bar that would open the menu is gone. Without a bar it must
    // return before rebuilding the items, so Reset, the separator and the old entry stay, 3 in
    // all.
    Menu().OnPopup(&Menu());
    SynthResModule->mnuControlReset->Click();
    Menu().Items()->Items(2)->Click();
    EXPECT_CALLS(host_);
    EXPECT_EQ(Menu().Items()->Count(), 3) << "the items stay as they were";
    RightClick(a, 0);
    EXPECT_EQ(Menu().PopupComponent(), a->Editor()->ControllerBar);
}

TEST_F(ContextMenuTest, AMenuWithoutPopupComponentOrOwnerDoesNothing) {
    // Needed although its result is unused: the first instance makes the module, and Menu()
    // dereferences it.
    Make(host_, 1);
    TTrackBar orphan(nullptr);
    orphan.SetPopupMenu(&Menu());
    host_.ClearCalls();
    // This bar has no owner, so the menu knows its popup component but cannot reach an instance
    // from it. It therefore asks for no entries, and Reset sends nothing.
    orphan.ContextPopup({0, 0});
    EXPECT_EQ(Menu().PopupComponent(), &orphan);
    SynthResModule->mnuControlReset->Click();
    EXPECT_CALLS(host_);
    EXPECT_EQ(Menu().Items()->Count(), 2);
}

}  // namespace
