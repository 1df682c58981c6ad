// The controller bar's context menu, as a user meets it: a right-click on
// the bar's one visible row opens the platform's menu at the pointer, real
// key strokes choose in it. The menu shows Reset, a separator and the host's
// entries with their marks; the instance right-clicked asks its own host
// for them, reports a choice by its number, and Reset goes back to 500.
#include <windows.h>

#include <commctrl.h>

#include "host/drive/ChildWindows.h"
#include "host/drive/MenuDriver.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"

namespace {

// The editor's last client row: all of the bar that shows.
constexpr int kBarRow = oracle::kEditor.controllerBar.top;
// In the editor's client coordinates, like kBarRow; subtracting it from an editor point gives the
// point in the bar's own coordinates.
constexpr POINT kBarPlace = {oracle::kEditor.controllerBar.left, oracle::kEditor.controllerBar.top};

const std::vector<std::string> kCaptions = {"Learn",       "Ratio 1:2", "Locked",
                                            "Unlearn all", "Smooth",    "A longer entry of the host's"};

enum class TAction { Escape, Reset, Choose };

// One instance with its editor shown, and the track bar found inside that editor, which takes the
// clicks.
struct TEditorUnderTest {
    std::unique_ptr<TPlugUnderTest> plug;
    HWND bar = nullptr;
};

// Two instances of one module live side by side for the whole group, each with its own host window
// and host object. A round opens the menu of one and uses the other as a witness that nothing
// reaches the wrong host.
class TMenuChecks final : public TCheckGroup {
public:
    explicit TMenuChecks(TGroupSetup& setup) : module_(setup.modulePath) {
        for (int i = 0; i < 2; ++i) {
            const HWND host = windows_.Make(i);
            TEditorUnderTest& editor = editors_[i];
            // The tags 100 and 101 differ, so a call that carries the wrong instance's tag shows
            // up in the comparison.
            editor.plug = std::make_unique<TPlugUnderTest>(module_, 100 + i, host);
            editor.plug->ShowEditorIn(host);
            DeliverQueued();
            editor.bar = ChildOfClass(editor.plug->EditorWindow(), TRACKBAR_CLASSA);
            if (editor.bar == nullptr) throw std::runtime_error("the shown editor has no track bar window");
        }
    }

    void Round(TRound& round) override {
        // The division is whole: level 5 gives four menus, level 1 gives two.
        for (int i = 0; i < 2 + round.level / 2; ++i) {
            const int chosen = round.random.Between(0, 1);
            OpenOnce(round, editors_[chosen], *editors_[1 - chosen].plug);
        }
    }

private:
    // Makes up to four entries, none at all included. Some have no caption, which the menu must
    // show as an empty text. The low two flag bits vary freely, and now and then one bit from
    // 0x100 to 0x10000 is added, which ExpectedItems ignores unless it is one of the two marks.
    static std::vector<THostObject::TMenuEntry> RandomEntries(TSeededRandom& random) {
        std::vector<THostObject::TMenuEntry> entries(size_t(random.Between(0, 4)));
        for (auto& entry : entries) {
            if (!random.Chance(10)) entry.caption = random.Pick(kCaptions);
            entry.flags = random.Between(0, 3) | (random.Chance(20) ? 0x100 << random.Between(0, 8) : 0);
        }
        return entries;
    }

    // The first two items stand even when the host has no entries. An entry without a caption
    // whose flags hold only MEF_Checked becomes {false, true, false, ""}.
    static std::vector<TShownMenuItem> ExpectedItems(const std::vector<THostObject::TMenuEntry>& entries) {
        std::vector<TShownMenuItem> items = {{false, false, false, "Reset"}, {true, false, false, ""}};
        for (const auto& entry : entries)
            items.push_back({false, (entry.flags & MEF_Checked) != 0, (entry.flags & MEF_Disabled) != 0,
                             entry.caption.value_or("")});
        return items;
    }

    // Gives both hosts entries, puts the bar at a known place, drives one menu with keys and then
    // splits the host's calls into the questions asked while building the menu and what the choice
    // itself sent.
    void OpenOnce(TRound& round, TEditorUnderTest& editor, TPlugUnderTest& other) {
        TCheckReport& report = round.report;
        TPlugUnderTest& plug = *editor.plug;
        const std::vector<THostObject::TMenuEntry> entries = RandomEntries(round.random);
        plug.Host().MenuEntries = entries;
        // The other host gets entries of its own, so a menu filled from the wrong host can be told
        // by its items as well as by the calls.
        other.Host().MenuEntries = RandomEntries(round.random);

        // Choose needs at least one entry; with none, only Reset and Escape are left.
        const TAction action = entries.empty() || round.random.Chance(40)
                                   ? (round.random.Chance(50) ? TAction::Reset : TAction::Escape)
                                   : TAction::Choose;
        // Drawn for every action but used only by Choose; the guard keeps the upper bound from
        // falling to -1 when there are no entries.
        const int entry = entries.empty() ? 0 : round.random.Between(0, int(entries.size()) - 1);
        const bool disabled = action == TAction::Choose && (entries[size_t(entry)].flags & MEF_Disabled);
        // The start position gets a share of its own because Reset then moves nothing and fewer
        // calls are expected; a free draw would hardly ever hit it.
        const int32_t from = round.random.Chance(30) ? kBarStart : round.random.Between(kBarMin, kBarMax);
        // Stores the value and moves the bar together, so both start from the same number. The
        // logs are cleared after it, which leaves only the menu's calls to compare.
        plug.HandleParam(0, from, PF_SetValue | PF_SetControl | PF_NoControllerOut);
        plug.Host().ClearCalls();
        other.Host().ClearCalls();

        std::vector<WORD> keys = {VK_ESCAPE};
        if (action == TAction::Reset) keys = {VK_DOWN, VK_RETURN};
        if (action == TAction::Choose) {
            // The first Down lands on Reset and the second on entry 0, so entry 2 takes four.
            keys.assign(size_t(entry) + 2, VK_DOWN);  // the separator is passed over
            keys.push_back(VK_RETURN);
            // Enter on a disabled entry chooses nothing and leaves the menu open, so Escape has to
            // close it.
            if (disabled) keys.push_back(VK_ESCAPE);
        }
        // Counted in the editor's client area, 8 to 198 pixels right of the bar's left edge. The
        // click goes to the bar window, so the bar's place is taken off again, which makes its row
        // 0.
        const int x = kBarPlace.x + round.random.Between(8, 198);
        const TMenuSession menu = DriveMenu(keys, [&] {
            RightClickAt(editor.bar, {x - kBarPlace.x, kBarRow - kBarPlace.y});
        });
        // Messages still queued are handled before the calls are read, so their effects count too.
        DeliverQueued();

        // Without a menu there are no items, place or calls worth comparing, so the later checks
        // are left out.
        if (!report.Check("a right-click on the bar's visible row opens the context menu", menu.opened, [&] {
                return std::make_pair(
                    "a menu after a right-click at " + std::to_string(x) + "," + std::to_string(kBarRow), "none");
            }))
            return;
        report.Check("the menu closes with the keys typed into it", menu.closedByKeys,
                     [] { return std::make_pair("closed", "still open; ended by force"); });
        report.Same("the menu shows Reset, a separator and the host's entries with their marks",
                    MenuItemsText(ExpectedItems(entries)), MenuItemsText(menu.items));
        const POINT click = ScreenPointOf(plug.EditorWindow(), {x, kBarRow});
        report.Same("the menu opens at the pointer", std::to_string(click.x) + "," + std::to_string(click.y),
                    std::to_string(menu.at.x) + "," + std::to_string(menu.at.y));

        // One question more than there are entries: with two entries the numbers are 0, 1 and 2,
        // and the last finds none and ends the list.
        std::vector<THostCall> questions;
        for (int32_t number = 0; number <= int32_t(entries.size()); ++number)
            questions.push_back(MessageCall(plug.Tag(), HM_ParamMenuEntry, 0, number));
        const std::vector<THostCall>& calls = plug.Calls();
        // The smaller size keeps the ranges below inside the log when fewer calls came than
        // expected. With two entries and entry 1 chosen, the log should hold four calls: three
        // questions, then one choice.
        const size_t asked = std::min(calls.size(), questions.size());
        report.Same("the menu asks its own instance's host for entries 0, 1, ... until the first none",
                    CallsText(questions),
                    CallsText(std::vector<THostCall>(calls.begin(), calls.begin() + long(asked))));
        // A copy, because CheckAction makes further requests and clears the log while this is
        // still needed.
        const std::vector<THostCall> rest(calls.begin() + long(asked), calls.end());
        CheckAction(report, plug, action, entry, disabled, from, rest);
        report.Same("the other instance's host hears nothing of the menu", "no calls", CallsText(other.Calls()));
    }

    // Compares the calls left after the questions with what the action should have sent; for Reset
    // it also reads the bar and the stored value.
    void CheckAction(TCheckReport& report, TPlugUnderTest& plug, TAction action, int entry, bool disabled, int32_t from,
                     const std::vector<THostCall>& rest) {
        const int32_t tag = plug.Tag();
        switch (action) {
            case TAction::Escape:
                report.Same("Escape closes the menu with nothing sent", "no calls", CallsText(rest));
                return;
            case TAction::Choose:
                // The number sent is the entry's place in the host's list and not in the menu:
                // entry 0 is the third item shown.
                if (disabled)
                    report.Same("a disabled host entry cannot be chosen", "no calls", CallsText(rest));
                else
                    report.Same("choosing a host entry sends HM_ParamMenuChoice with its number",
                                CallsText({MessageCall(tag, HM_ParamMenuChoice, 0, entry)}), CallsText(rest));
                return;
            case TAction::Reset: {
                // From the start position no move is reported, so only the value and the notice
                // are expected. From 1200, say, the calls of the move come first and the same two
                // follow.
                std::vector<THostCall> expected =
                    from == kBarStart ? std::vector<THostCall>{} : ReportedMove(tag, kBarStart);
                expected.push_back(ControllerValueCall(tag, kBarStart));
                expected.push_back(ParamChangedCall(tag, kBarStart));
                report.Same(from == kBarStart
                                ? "Reset with the bar at 500 sends one controller value 500 and one notice"
                                : "Reset moves the bar to 500, which reports it, then sends 500 and a notice again",
                            CallsText(expected) + " from the bar at " + std::to_string(from),
                            CallsText(rest) + " from the bar at " + std::to_string(from));
                const HWND bar = ChildOfClass(plug.EditorWindow(), TRACKBAR_CLASSA);
                // The position is read from the control itself and the value through HandleParam,
                // so one of them left behind is noticed.
                report.Same("after Reset the bar and the stored value are 500", "500 and 500",
                            std::to_string(SendMessageA(bar, TBM_GETPOS, 0, 0)) + " and " +
                                std::to_string(plug.HandleParam(0, 0, PF_GetValue)));
                plug.Host().ClearCalls();
                return;
            }
        }
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // instances end while their host windows and the module's code still exist.
    TLoadedPlugModule module_;
    THostWindows windows_;
    TEditorUnderTest editors_[2];
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeMenuChecks(TGroupSetup& setup) { return std::make_unique<TMenuChecks>(setup); }
