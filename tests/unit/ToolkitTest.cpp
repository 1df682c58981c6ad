// Toolkit pieces the plugin leans on: the layout reader's complaints, the
// layouts found in the table the toolkit is started with, who owns a menu
// item, and being told when a component goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/DataModule.h"
#include "toolkit/Form.h"
#include "toolkit/Graphics.h"
#include "toolkit/LayoutReader.h"
#include "toolkit/Menus.h"

namespace {

// A root for layouts under test. A layout's handler names are looked up among the published
// methods, so Clicked is the one name that resolves here.
class TTestRoot : public TComponent {
public:
    TTestRoot() : TComponent(nullptr) {}
    void Clicked(TObject*) {}
    std::span<const TPublishedMethod> PublishedMethods() const override {
        // Static, because the returned span only points at the array and must stay valid after the
        // call.
        static constexpr TPublishedMethod kMethods[] = {Published<&TTestRoot::Clicked>("Clicked")};
        return kMethods;
    }
    // Keeps what it owns out of any place: the reader only needs to give them.
    void AddChildFromLayout(TComponent*) override {}
};

struct TBadLayout {
    const char* what;
    const char* text;
    const char* message;  // the whole complaint
};

// GoogleTest finds this by argument-dependent lookup and prints the case's short name in place of
// the struct's raw bytes.
void PrintTo(const TBadLayout& c, std::ostream* os) { *os << c.what; }

class LayoutErrorTest : public ::testing::TestWithParam<TBadLayout> {};

// Compares the whole message, so a changed line number or wording fails the case. Lines count from
// 1, with the root's object line as the first.
TEST_P(LayoutErrorTest, NamesTheLineAndWhatIsWrong) {
    TTestRoot root;
    try {
        ReadLayout(root, GetParam().text);
        ADD_FAILURE() << "read without complaint";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, LayoutErrorTest,
    ::testing::Values(
        TBadLayout{"UnknownClass", "object Root: TTestRoot\n  object W: TWidget\n  end\nend",
                   "layout line 2: unknown class TWidget"},
        TBadLayout{"UnknownProperty", "object Root: TTestRoot\n  object I: TImage\n    Colour = 3\n  end\nend",
                   "layout line 3: I has no property Colour"},
        TBadLayout{"UnknownHandler", "object Root: TTestRoot\n  object M: TMenuItem\n    OnClick = Clack\n  end\nend",
                   "layout line 3: M.OnClick: no handler Clack"},
        TBadLayout{"HandlerOfTheWrongKind",
                   "object Root: TTestRoot\n  object I: TImage\n    OnMouseMove = Clicked\n  end\nend",
                   "layout line 3: I.OnMouseMove: event handler of the wrong kind"},
        TBadLayout{"UnterminatedText", "object Root: TTestRoot\n  object M: TMenuItem\n    Caption = 'Res\n",
                   "layout line 3: unterminated text"},
        TBadLayout{"MissingEnd", "object Root: TTestRoot\n  object M: TMenuItem\n  end\n",
                   "layout line 4: the layout ends too soon"},
        TBadLayout{"NotANumber", "object Root: TTestRoot\n  object I: TImage\n    Left = 12px\n  end\nend",
                   "layout line 3: 12px is not a number"},
        TBadLayout{"NumberTooLarge", "object Root: TTestRoot\n  Tag = 99999999999\nend",
                   "layout line 2: 99999999999 is out of range"},
        TBadLayout{"TextForANumber", "object Root: TTestRoot\n  Tag = 'seven'\nend",
                   "layout line 2: Root.Tag: a number was expected"},
        TBadLayout{"ObjectInAnImage",
                   "object Root: TTestRoot\n  object I: TImage\n    object M: TMenuItem\n    end\n  end\nend",
                   "layout line 3: I holds no object M"},
        TBadLayout{"ImageInAMenuItem",
                   "object Root: TTestRoot\n  object M: TMenuItem\n    object I: TImage\n    end\n  end\nend",
                   "layout line 3: M holds no object I"},
        TBadLayout{"UnknownReference", "object Root: TTestRoot\n  object I: TImage\n    PopupMenu = Nowhere\n  end\nend",
                   "layout line 3: I.PopupMenu: no component Nowhere"},
        TBadLayout{"ReferenceToTheWrongClass",
                   "object Root: TTestRoot\n  object M: TMenuItem\n  end\n  object I: TImage\n    PopupMenu = M\n  end\nend",
                   "layout line 5: I.PopupMenu: M is no TPopupMenu"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(LayoutReaderTest, GivesTheComponentsInOrderWithTheirItems) {
    TTestRoot root;
    // Covers a doubled quote inside text, which stands for one quote, a property placed after the
    // child objects, a negative number and a trailing comment.
    ReadLayout(root,
               "object Root: TTestRoot\n"
               "  object Menu: TPopupMenu\n"
               "    object First: TMenuItem\n"
               "      Caption = 'It''s'\n"
               "      OnClick = Clicked\n"
               "    end\n"
               "    object Line: TMenuItem\n"
               "      Caption = '-'\n"
               "    end\n"
               "  end\n"
               "  Tag = -4 // after the objects\n"
               "end\n");
    EXPECT_EQ(root.Name, "Root");
    EXPECT_EQ(root.Tag, -4);
    // The menu and its two items: nested items count among the root's components too, because the
    // root owns them. The menu comes first, as its object line does.
    ASSERT_EQ(root.ComponentCount(), 3);
    auto* menu = dynamic_cast<TPopupMenu*>(root.Components(0));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items()->Count(), 2);
    EXPECT_EQ(menu->Items()->Items(0)->Caption, "It's");
    // A set event shows that the name Clicked was resolved to the root's method.
    EXPECT_TRUE(menu->Items()->Items(0)->OnClick);
    EXPECT_TRUE(menu->Items()->Items(1)->IsLine());
    EXPECT_EQ(menu->Items()->Items(0)->Owner(), &root) << "layout items belong to the root";
}

// Roots of both kinds that read their layouts by name, and the table of
// layouts the test starts the toolkit with.
class TNamedForm : public TForm {
public:
    // The layout is read in the constructor's body, when virtual calls already reach this class's
    // PublishedMethods; from a base constructor they would not, and Created would not be found.
    TNamedForm() : TForm(nullptr) { LoadLayout("TNAMEDFORM"); }
    // Stays -1 if Created never runs, which tells a handler that was not called from one that ran
    // too early. The initializer runs before the constructor's body, so it can't overwrite what
    // Created stores during the load.
    int32_t tagWhenCreated = -1;
    void Created(TObject*) { tagWhenCreated = Tag; }
    std::span<const TPublishedMethod> PublishedMethods() const override {
        static constexpr TPublishedMethod kMethods[] = {Published<&TNamedForm::Created>("Created")};
        return kMethods;
    }
};

class TNamedModule : public TDataModule {
public:
    TNamedModule() : TDataModule(nullptr) { LoadLayout("TNAMEDMODULE"); }
};

// OnCreate stands before Tag, so a handler called as soon as its line was read would not yet see
// 7.
constexpr char kFormLayout[] = "object Form: TNamedForm\n  OnCreate = Created\n  Tag = 7\nend\n";
constexpr char kModuleLayout[] = "object Module: TNamedModule\n  Tag = 3\nend\n";

// N counts the literal's terminating zero, so the size passed on is N - 1 and covers the text
// alone. The entry is given the array's address, which is why the layouts are arrays of static
// lifetime.
template <size_t N>
TEmbeddedResource Entry(const char* name, const char (&text)[N]) {
    return {name, reinterpret_cast<const uint8_t*>(text), N - 1};
}

TEST(ResourceTableTest, LayoutsAreReadFromTheTableTheToolkitWasStartedWith) {
    const TEmbeddedResource table[] = {Entry("TNAMEDFORM", kFormLayout), Entry("TNAMEDMODULE", kModuleLayout)};
    // The form and the module live in the inner block, so both are destroyed before EndToolkit
    // takes the table away.
    StartToolkit(table);
    {
        TNamedForm form;
        EXPECT_EQ(form.Name, "Form");
        EXPECT_EQ(form.tagWhenCreated, 7) << "OnCreate runs once the whole layout is read";
        TNamedModule module;
        EXPECT_EQ(module.Tag, 3);
        // The stored name TNAMEDFORM is a prefix of this one, so a prefix comparison would wrongly
        // find it.
        EXPECT_EQ(FindEmbeddedResource("TNAMEDFORMS"), nullptr) << "names match whole";
    }
    EndToolkit();
    EXPECT_EQ(FindEmbeddedResource("TNAMEDFORM"), nullptr) << "the table goes with the toolkit";
    try {
        // The same class loaded its layout above; now the lookup fails and the exception leaves
        // the constructor, so no module comes into being.
        TNamedModule module;
        ADD_FAILURE() << "made without its layout";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no layout TNAMEDMODULE");
    }
}

// Writes down what it is told of.
class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    // Addresses in the order the notices came. The components are on their way out when they are
    // recorded, so the tests compare the pointers and never follow them.
    std::vector<TComponent*> told;

protected:
    void Notification(TComponent* Gone) override { told.push_back(Gone); }
};

// Being listed in a menu and being owned are tracked apart: owner frees the items, menu only lists
// them. The menu is declared after the owner and so is destroyed first, while the item it still
// lists is alive.
TEST(MenuItemTest, TheListAndTheOwnerAreSeparate) {
    TComponent owner(nullptr);
    TMenuItem menu(nullptr);
    auto* a = new TMenuItem(&owner);
    auto* b = new TMenuItem(&owner);
    menu.Add(a);
    menu.Add(b);
    EXPECT_THROW(menu.Add(a), std::runtime_error) << "already in a menu";
    // With two items the valid indexes are 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(menu.Delete(2), std::out_of_range);

    menu.Delete(0);  // out of the list, still owned
    EXPECT_EQ(menu.Count(), 1);
    EXPECT_EQ(a->ParentItem(), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 2);
    // Add appends: the list held only b, so a comes back at index 1 and not at its old place 0.
    menu.Add(a);
    EXPECT_EQ(menu.Items(1), a);

    delete b;  // a freed item leaves the list
    EXPECT_EQ(menu.Count(), 1);
    EXPECT_EQ(menu.Items(0), a);
    EXPECT_EQ(owner.ComponentCount(), 1);

    {
        // This menu is destroyed before its item. If a kept its link to it, ParentItem would
        // dangle and the next Add would refuse a as already in a menu.
        TMenuItem other(nullptr);
        menu.Delete(0);
        other.Add(a);
    }  // a list that goes lets its items go free
    EXPECT_EQ(a->ParentItem(), nullptr);
    EXPECT_NO_THROW(menu.Add(a));
}

// Here the menu is also the item's owner, so deleting the menu frees the child. The child's notice
// comes before the menu's.
TEST(MenuItemTest, ItemsOwnedByTheirMenuGoWithIt) {
    TWatcher watcher(nullptr);
    auto* menu = new TMenuItem(nullptr);
    auto* child = new TMenuItem(menu);
    menu->Add(child);
    watcher.FreeNotification(child);
    watcher.FreeNotification(menu);
    delete menu;
    EXPECT_EQ(watcher.told, (std::vector<TComponent*>{child, menu}));
}

// The two requests run in opposite directions, and withdrawing b's must leave a's in place. If
// both were dropped together, a.told would be empty after the delete.
TEST(FreeNotificationTest, EachRequestStandsOnItsOwn) {
    TWatcher a(nullptr);
    auto* b = new TWatcher(nullptr);
    a.FreeNotification(b);
    b->FreeNotification(&a);
    b->RemoveFreeNotification(&a);  // b no longer asks; a still does
    const std::vector<TComponent*> toldOfB{b};
    delete b;
    EXPECT_EQ(a.told, toldOfB);
}

TEST(FreeNotificationTest, NoWordReachesAWatcherThatWentFirstOrStoppedAsking) {
    auto* watched = new TWatcher(nullptr);
    TWatcher stays(nullptr);
    {
        // This watcher dies while its request stands. The request has to go with it, or deleting
        // watched would call Notification on a destroyed object.
        TWatcher goes(nullptr);
        goes.FreeNotification(watched);
    }
    stays.FreeNotification(watched);
    stays.FreeNotification(watched);  // asking twice is asking once
    // One removal undoes both requests. If they were counted, one would remain and stays would be
    // told of the delete.
    stays.RemoveFreeNotification(watched);
    delete watched;
    EXPECT_TRUE(stays.told.empty());
}

// The same order as for a menu and its items, shown with plain components: the owner frees what it
// owns before its own notice goes out, so the watcher hears of owned first.
TEST(FreeNotificationTest, OwnedComponentsGoFirstAndTheirWatchersAreTold) {
    TWatcher watcher(nullptr);
    auto* owner = new TComponent(nullptr);
    auto* owned = new TComponent(owner);
    watcher.FreeNotification(owned);
    watcher.FreeNotification(owner);
    delete owner;
    EXPECT_EQ(watcher.told, (std::vector<TComponent*>{owned, owner}));
}

}  // namespace
