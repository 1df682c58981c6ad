// The editor shown and hidden as a host does it, over and over: the answer
// and the silence of HostCommand, EditorWindow changing exactly when the
// editor moves between no parent and a parent, and the window really being
// a visible child of the host's window, or hidden and parentless. The
// first show is timed: the module's first editor (cold) and a later one's.
#include <chrono>
#include <cstdio>
#include <functional>

#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"

namespace {

constexpr SIZE kEditorSize = {oracle::kEditor.client.width, oracle::kEditor.client.height};

// Window handles fit in 32 bits, so the narrowing loses nothing.
std::string Hex(HWND window) { return HexText(uint32_t(reinterpret_cast<uintptr_t>(window))); }

// What is wrong with the editor's window shown in parent; empty when nothing.
std::string ShownProblem(HWND editor, HWND parent) {
    // Comes first because the later questions mean nothing for a handle that is no longer a
    // window. The tests then return at the first mismatch, so only one problem is named.
    if (!IsWindow(editor)) return "EditorWindow " + Hex(editor) + " is no window";
    // GetParent can return an owner instead of a parent, so GetAncestor is asked as well for the
    // true parent.
    if (GetParent(editor) != parent || GetAncestor(editor, GA_PARENT) != parent || !IsChild(parent, editor))
        return "its parent is " + Hex(GetAncestor(editor, GA_PARENT)) + ", not the host window " + Hex(parent);
    // SetParent does not change the style by itself, so a window can sit in the right parent and
    // still lack WS_CHILD.
    if (!(GetWindowLongA(editor, GWL_STYLE) & WS_CHILD)) return "it has no WS_CHILD style";
    if (!IsWindowVisible(editor)) return "it is not visible";
    RECT client;
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    GetClientRect(editor, &client);
    if (client.right != kEditorSize.cx || client.bottom != kEditorSize.cy)
        return "its client area is " + std::to_string(client.right) + " x " + std::to_string(client.bottom);
    if (GetWindowThreadProcessId(editor, nullptr) != GetCurrentThreadId()) return "it belongs to another thread";
    for (const char* native : {"msctls_trackbar32", "ScrollBar"})
        if (ChildOfClass(editor, native) == nullptr) return std::string("it has no ") + native + " window";
    return "";
}

// A top-level window has the desktop as its GA_PARENT ancestor. GetParent must also be null, which
// rules out an owner.
std::string HiddenProblem(HWND editor) {
    if (!IsWindow(editor)) return "EditorWindow " + Hex(editor) + " is no window";
    if (IsWindowVisible(editor)) return "it is visible";
    if (GetParent(editor) != nullptr || GetAncestor(editor, GA_PARENT) != GetDesktopWindow())
        return "its parent is " + Hex(GetAncestor(editor, GA_PARENT));
    return "";
}

// Uses the steady clock, so a change of the system time cannot distort the figure.
double MillisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Where a command puts the editor: in one of the host's windows, or nowhere.
struct TStep {
    std::string text;
    int32_t command;
    HWND parent;
};

class TEditorChecks final : public TCheckGroup {
public:
    // The timing has to happen here, before any round: the cold figure is only meaningful while
    // the module has not yet shown an editor in this process.
    explicit TEditorChecks(TGroupSetup& setup) : module_(setup.modulePath) {
        hosts_[0] = windows_.Make(0);
        hosts_[1] = windows_.Make(1);
        TimeFirstShows(setup.report);
    }

    // Keeps its own record of the editor's parent in where, starting at none, and lets Take
    // compare the module with it. Level 1 gives 6 steps, three fixed and three random; level 10
    // gives 24.
    void Round(TRound& round) override {
        TPlugUnderTest plug(module_, int32_t(round.random.Next()), hosts_[0]);
        // The call made during creation is not examined here, and Take expects an empty list after
        // its first command.
        plug.Host().ClearCalls();
        HWND where = nullptr;  // the parent the editor has now
        const int steps = 4 + 2 * round.level;
        // In one host window, the other, none: then as the seed says.
        const TStep first[] = {ShowIn(0), ShowIn(1), Hide()};
        for (int i = 0; i < steps; ++i) Take(round.report, plug, i < 3 ? first[i] : RandomStep(round.random), where);
        // Read before Destroy, while the object still exists to be asked.
        const HWND last = plug.EditorWindow();
        plug.Destroy();
        DeliverQueued();
        round.report.Check("DestroyInstance takes the editor's window with it", !IsWindow(last),
                           [&] { return std::make_pair("no window " + Hex(last), "the window still there"); });
    }

private:
    // Only the command itself is timed; queued messages are delivered after each measurement. The
    // first instance leaves its scope before the second is made, so the warm figure differs from
    // the cold one by what the module and system keep.
    void TimeFirstShows(TCheckReport& report) {
        double cold = 0, warm = 0, again = 0;
        {
            TPlugUnderTest first(module_, 1, hosts_[0]);
            cold = MillisecondsOf([&] { first.ShowEditorIn(hosts_[0]); });
            DeliverQueued();
            first.HostCommand(CMD_ShowEditor, 0, 0);
            again = MillisecondsOf([&] { first.ShowEditorIn(hosts_[0]); });
            DeliverQueued();
        }
        {
            TPlugUnderTest second(module_, 2, hosts_[0]);
            warm = MillisecondsOf([&] { second.ShowEditorIn(hosts_[0]); });
            DeliverQueued();
        }
        char text[160];
        std::snprintf(text, sizeof text,
                      "first CMD_ShowEditor %.2f ms cold (the module's first editor), %.2f ms warm (a later "
                      "instance's first), %.2f ms shown again after a hide",
                      cold, warm, again);
        report.Info(text);
    }

    // Windows are numbered from 1 in the text, so index 0 reads as "host window 1".
    TStep ShowIn(int host) const {
        return {"HostCommand(CMD_ShowEditor, 0, host window " + std::to_string(host + 1) + ")", CMD_ShowEditor,
                hosts_[host]};
    }

    static TStep Hide() { return {"HostCommand(CMD_ShowEditor, 0, 0)", CMD_ShowEditor, nullptr}; }

    TStep RandomStep(TSeededRandom& random) const {
        // Each window and the hide have two cases, the other commands one. Nothing prevents the
        // same step twice in a row, which exercises the cases where the editor must stay as it is.
        switch (random.Between(0, 6)) {
            case 0:
            case 1:
                return ShowIn(0);
            case 2:
            case 3:
                return ShowIn(1);
            case 4:
            case 5:
                return Hide();
            default: {
                // Should the number equal CMD_ShowEditor, the step is still judged correctly: Take
                // looks at the number, and the parent given is the window really passed.
                const int32_t command = random.Between(1, 50);
                return {"HostCommand(" + std::to_string(command) + ", 0, host window 2)", command, hosts_[1]};
            }
        }
    }

    // Carries out one step and compares EditorWindow before and after. The parent in where is
    // updated only by CMD_ShowEditor; any other command returns early and leaves it alone.
    void Take(TCheckReport& report, TPlugUnderTest& plug, const TStep& step, HWND& where) {
        const HWND before = plug.EditorWindow();
        const int32_t answer = plug.HostCommand(step.command, 0, WindowValue(step.parent));
        DeliverQueued();
        const HWND after = plug.EditorWindow();
        // The step's text stands on both sides, so it names the command in a failure without
        // affecting the comparison.
        report.Same("HostCommand answers 0", "0 from " + step.text, std::to_string(answer) + " from " + step.text);
        report.Same("HostCommand calls nothing back", "no calls", CallsText(plug.Calls()));
        plug.Host().ClearCalls();
        const std::string moved = " after " + step.text + " (EditorWindow was " + Hex(before) + ")";
        if (step.command != CMD_ShowEditor) {
            report.Same("a command other than CMD_ShowEditor leaves EditorWindow as it is", Hex(before) + moved,
                        Hex(after) + moved);
            return;
        }
        // True when exactly one of the two is null: window 1 to none is a crossing, while window 1
        // to window 2, or none to none, is not.
        const bool crossing = (where == nullptr) != (step.parent == nullptr);
        // Tested before crossing, because a first show also goes from no parent to a parent but
        // has no old window that could disappear.
        if (before == nullptr) {
            report.Check("the first CMD_ShowEditor sets EditorWindow", after != nullptr,
                         [&] { return std::make_pair("a window" + moved, "0"); });
        } else if (crossing) {
            report.Check(
                "EditorWindow changes when the editor moves between no parent and a parent, and the old window goes",
                after != before && !IsWindow(before),
                [&] { return std::make_pair("a new window, the old one gone" + moved, Hex(after)); });
        } else {
            report.Same("EditorWindow stays when the editor moves between host windows, or stays shown or hidden",
                        Hex(before) + moved, Hex(after) + moved);
        }
        where = step.parent;
        // From here where already holds the new parent, so the window is checked against the place
        // this step asked for.
        if (where != nullptr)
            report.Clean("the shown editor is a visible " + std::to_string(kEditorSize.cx) + " x " +
                             std::to_string(kEditorSize.cy) + " child of the host window, with its native controls",
                         "that" + moved, ShownProblem(after, where));
        else
            report.Clean("the hidden editor is a window without a parent, not visible", "that" + moved,
                         HiddenProblem(after));
    }

    // Declared before windows_, so the host windows are destroyed first. The handles in hosts_ are
    // plain copies that release nothing.
    TLoadedPlugModule module_;
    THostWindows windows_;
    HWND hosts_[2] = {};
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeEditorChecks(TGroupSetup& setup) { return std::make_unique<TEditorChecks>(setup); }
