// A host that hooks the editor's windows, as hosts do to forward keys or
// watch the mouse: with the common controls' subclass chain or by replacing
// the window procedure, two hooks on each window, taken off in either order.
// Whatever is on top, the editor, its controls, the generator and the
// window's end keep working.
#include "PlugInHost.h"

#include <commctrl.h>

#include <map>
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"

namespace plug_e2e {
namespace {

constexpr POINT kRamp = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                kStart = oracle::As<POINT>(oracle::StartSpot());

// What the hooks saw: messages per window, so a check can tell a hook that
// really lies on top from one that was never reached.
std::map<HWND, int> seen;

LRESULT CALLBACK Subclassed(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    ++seen[window];
    return DefSubclassProc(window, message, wParam, lParam);
}

// Two replaced procedures, each forwarding to the one it found; they keep
// forwarding after being taken off, since an out-of-order unhook may put
// one back.
std::map<HWND, WNDPROC> foundBy[2];

template <int Hook>
LRESULT CALLBACK Replaced(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++seen[window];
    return CallWindowProcA(foundBy[Hook][window], window, message, wParam, lParam);
}

constexpr WNDPROC kReplaced[2] = {Replaced<0>, Replaced<1>};

enum class TKind { Subclass, WindowProc };

struct THooking {
    const char* name;
    TKind kind;
    bool firstOffFirst;  // the first hook put on is the first taken off
};

void PrintTo(const THooking& hooking, std::ostream* out) { *out << hooking.name; }

void Hook(TKind kind, int hook, HWND window) {
    if (kind == TKind::Subclass) {
        ASSERT_TRUE(SetWindowSubclass(window, Subclassed, hook + 1, 0));
        return;
    }
    foundBy[hook][window] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kReplaced[hook])));
}

// Off as a host takes it off: the subclass removed, or the procedure it found put back.
void Unhook(TKind kind, int hook, HWND window) {
    if (kind == TKind::Subclass) {
        EXPECT_TRUE(RemoveWindowSubclass(window, Subclassed, hook + 1));
        return;
    }
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(foundBy[hook][window]));
}

class SubclassingHost : public EditorInHost, public ::testing::WithParamInterface<THooking> {
protected:
    void SetUp() override {
        EditorInHost::SetUp();
        seen.clear();
        for (auto& found : foundBy) found.clear();
    }

    std::vector<HWND> Windows() const {
        return {Editor(), ChildOfClass(Editor(), "msctls_trackbar32"), ChildOfClass(Editor(), "ScrollBar")};
    }

    void HookAll(int hook) const {
        for (HWND w : Windows()) Hook(GetParam().kind, hook, w);
    }
    void UnhookAll(int hook) const {
        for (HWND w : Windows()) Unhook(GetParam().kind, hook, w);
    }

    // The pictures answer the mouse, the speed bar its arrow, the generator
    // moves the controller bar and the native bar shows where it is.
    void ExpectWorking(const char* when, bool hooked) {
        SCOPED_TRACE(when);
        seen.clear();
        const HWND bar = ChildOfClass(Editor(), "msctls_trackbar32"), scroll = ChildOfClass(Editor(), "ScrollBar");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(scroll, nullptr);
        RECT arrows;
        GetClientRect(scroll, &arrows);
        const int speed = GetScrollPos(scroll, SB_CTL);
        PressAndRelease(scroll, {arrows.right - 3, arrows.bottom / 2});
        EXPECT_EQ(GetScrollPos(scroll, SB_CTL), speed + 1) << "the right arrow moves the speed";

        MoveOver(Editor(), kRamp);
        PressAndRelease(Editor(), kRamp);
        hostObject_->ClearCalls();
        MoveOver(Editor(), kStart);
        PressAndRelease(Editor(), kStart);
        DeliverFor(300);
        PressAndRelease(Editor(), kStart);  // stop
        DeliverQueued();
        ASSERT_FALSE(Calls().empty()) << "the generator moved nothing";
        EXPECT_EQ(Calls().back().kind, THostCall::Kind::NotifyParamChanged);
        EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), Calls().back().value) << "the native bar shows the last move";
        for (HWND w : {Editor(), scroll})
            EXPECT_EQ(seen[w] > 0, hooked) << ClassOf(w) << ": the host's hook " << (hooked ? "missed" : "still saw")
                                           << " its messages";
    }
};

TEST_P(SubclassingHost, TheEditorWorksUnderTheHooksAndAfterThemInEitherOrder) {
    ShowEditorIn(host_);
    HookAll(0);
    HookAll(1);
    ExpectWorking("under two hooks", true);
    const int first = GetParam().firstOffFirst ? 0 : 1;
    UnhookAll(first);
    // An out-of-order unhook of replaced procedures drops the later hook
    // from the chain; the earlier one stays until it goes too.
    const bool stillHooked = !(GetParam().kind == TKind::WindowProc && first == 0);
    ExpectWorking("one hook taken off", stillHooked);
    UnhookAll(1 - first);
    ExpectWorking("both taken off", GetParam().kind == TKind::WindowProc && first == 0);
}

TEST_P(SubclassingHost, TheWindowsEndIsSeenUnderTheHooks) {
    const HWND doomed = MakeHostWindow(460, 40);
    ShowEditorIn(doomed);
    const HWND lost = Editor();
    HookAll(0);
    HookAll(1);
    if (GetParam().firstOffFirst) UnhookAll(0);
    DestroyWindow(doomed);
    DeliverQueued();
    ASSERT_FALSE(IsWindow(lost));
    EXPECT_EQ(Editor(), nullptr) << "EditorWindow gone with the host's window";
    ShowEditorIn(host_);
    EXPECT_NE(Editor(), nullptr);
    ExpectWorking("shown again", false);
}

TEST_P(SubclassingHost, HidingTheHookedEditorEndsItsWindowsCleanly) {
    ShowEditorIn(host_);
    const std::vector<HWND> hooked = Windows();
    HookAll(0);
    HookAll(1);
    EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, 0), 0);
    DeliverQueued();
    for (HWND w : hooked) EXPECT_FALSE(IsWindow(w));
    ShowEditorIn(host_);
    ExpectWorking("shown again", false);
}

const THooking kHookings[] = {
    {"subclass_first_off_first", TKind::Subclass, true},
    {"subclass_last_off_first", TKind::Subclass, false},
    {"window_proc_first_off_first", TKind::WindowProc, true},
    {"window_proc_last_off_first", TKind::WindowProc, false},
};

INSTANTIATE_TEST_SUITE_P(Hookings, SubclassingHost, ::testing::ValuesIn(kHookings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plug_e2e
