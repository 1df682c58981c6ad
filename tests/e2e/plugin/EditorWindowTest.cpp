// The editor's window as CMD_ShowEditor places it in the host's windows:
// parent, size, visibility, re-creation, and a host window that dies.
#include <cstdio>
#include <functional>

#include "PictureFile.h"
#include "PlugInHost.h"
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"

namespace plug_e2e {
namespace {

using EditorWindow = EditorInHost;

// A live editor window inside a host window, with its native controls.
::testing::AssertionResult ShownInside(HWND editor, HWND host) {
    if (!IsWindow(editor)) return ::testing::AssertionFailure() << "EditorWindow is no window";
    // GetParent gives the owner for a popup window and the parent only for a child, while
    // GA_PARENT never gives an owner, so both must name the host.
    if (GetAncestor(editor, GA_PARENT) != host || GetParent(editor) != host)
        return ::testing::AssertionFailure() << "not a child of the host window";
    if (!(GetWindowLongA(editor, GWL_STYLE) & WS_CHILD)) return ::testing::AssertionFailure() << "no child style";
    RECT client;
    GetClientRect(editor, &client);
    // A client rectangle starts at 0,0, so right and bottom are the width and height themselves.
    if (client.right != oracle::kEditor.client.width || client.bottom != oracle::kEditor.client.height)
        return ::testing::AssertionFailure() << "client " << client.right << "x" << client.bottom;
    // True only when every ancestor is visible too, so the host window has to be on screen as
    // well.
    if (!IsWindowVisible(editor)) return ::testing::AssertionFailure() << "not visible";
    for (const char* native : {"msctls_trackbar32", "ScrollBar"})
        if (ChildOfClass(editor, native) == nullptr) return ::testing::AssertionFailure() << "no " << native;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HiddenWithoutParent(HWND editor) {
    if (!IsWindow(editor)) return ::testing::AssertionFailure() << "EditorWindow is no window";
    if (IsWindowVisible(editor)) return ::testing::AssertionFailure() << "visible";
    // The system counts the desktop as the GA_PARENT of a top-level window, whereas GetParent
    // gives null for one without an owner; together they rule out both a parent and an owner.
    if (GetAncestor(editor, GA_PARENT) != GetDesktopWindow() || GetParent(editor) != nullptr)
        return ::testing::AssertionFailure() << "still has a parent";
    return ::testing::AssertionSuccess();
}

TEST_F(EditorWindow, ShowHideAndMoveBetweenHostWindows) {
    ShowEditorIn(host_);
    const HWND first = Editor();
    EXPECT_TRUE(ShownInside(first, host_));

    EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, 0), 0);
    DeliverQueued();
    const HWND hidden = Editor();
    EXPECT_NE(hidden, first) << "leaving the window re-creates the editor's";
    EXPECT_FALSE(IsWindow(first)) << "the old window is gone";
    EXPECT_TRUE(HiddenWithoutParent(hidden));

    ShowEditorIn(host_);
    const HWND again = Editor();
    EXPECT_NE(again, hidden) << "entering a window re-creates it";
    EXPECT_TRUE(ShownInside(again, host_));

    // The first host window spans 40 to 440 across, so a left edge of 460 puts the second beside
    // it without overlap.
    const HWND second = MakeHostWindow(460, 40);
    ShowEditorIn(second);
    EXPECT_EQ(Editor(), again) << "from one window straight to another re-parents in place";
    EXPECT_TRUE(ShownInside(Editor(), second));
    // The editor leaves before its host window is destroyed, because destroying a window destroys
    // its children too; that is why it is still a window in the last check.
    EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, 0), 0);
    DestroyWindow(second);
    DeliverQueued();
    EXPECT_TRUE(HiddenWithoutParent(Editor()));
}

// Windows of this thread shown without a parent: the editor on its own
// on the screen.
struct TShownAlone {
    static inline int count = 0;
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto& message = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && message.message == WM_WINDOWPOSCHANGED && GetParent(message.hwnd) == nullptr &&
            (reinterpret_cast<const WINDOWPOS*>(message.lParam)->flags & SWP_SHOWWINDOW))
            ++count;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

// The editor leaves the host's window before it is hidden (a hide inside
// another thread's window would wait for that thread), and never shows on
// its own on the way.
TEST_F(EditorWindow, LeavingTheHostWindowNeverShowsTheEditorOnItsOwn) {
    ShowEditorIn(host_);
    TShownAlone::count = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, &TShownAlone::Hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    plug_->HostCommand(CMD_ShowEditor, 0, 0);
    DeliverQueued();
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(TShownAlone::count, 0);
    EXPECT_TRUE(HiddenWithoutParent(Editor()));
}

TEST_F(EditorWindow, OtherCommandsLeaveTheWindowAlone) {
    ShowEditorIn(host_);
    const HWND shown = Editor();
    EXPECT_EQ(plug_->HostCommand(1, 0, 0), 0);
    // An equal handle shows that the window was not re-created, which a check of parent and size
    // alone would miss.
    EXPECT_EQ(Editor(), shown);
    EXPECT_TRUE(ShownInside(shown, host_));
}

TEST_F(EditorWindow, AHostWindowDestroyedWithTheEditorInsideIsNotUsedAgain) {
    const HWND doomed = MakeHostWindow(460, 40);
    ShowEditorIn(doomed);
    const HWND lost = Editor();
    ASSERT_TRUE(ShownInside(lost, doomed));
    DestroyWindow(doomed);
    DeliverQueued();
    // The system destroys child windows with their parent, so the editor's handle dies here
    // without any command to the plug-in. The rest of the test means nothing unless that has
    // happened, hence the assertion.
    ASSERT_FALSE(IsWindow(lost));
    EXPECT_EQ(Editor(), nullptr) << "EditorWindow goes with it";

    // The dead handle again, then a live window: neither crashes, and the
    // editor ends up in the live one with windows of its own.
    EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, WindowValue(doomed)), 0);
    DeliverQueued();
    // A handle that no longer names a window ends like a null one: the editor exists, hidden and
    // without a parent.
    EXPECT_TRUE(HiddenWithoutParent(Editor()));
    ShowEditorIn(host_);
    EXPECT_NE(Editor(), lost);
    EXPECT_TRUE(ShownInside(Editor(), host_));

    // It still answers the mouse: the start button lights up under the pointer.
    const oracle::TSpot start = oracle::StartSpot();
    // The unlit picture is checked first, so that the lit one after the move can only come from
    // the pointer.
    EXPECT_TRUE(Shows(ScreenPicture(Editor()), PictureAt("ImgStart", oracle::kEditor.start.at)));
    MoveOver(Editor(), {start.x, start.y});
    EXPECT_TRUE(Shows(ScreenPicture(Editor()), PictureAt("ImgStartMover", oracle::kEditor.start.at)));
}

// A host window of another thread that answers nothing until let go: the
// host's worker is busy.
class TBusyThreadWindow {
public:
    // Also the upper bound of the worker's wait: a call that blocks on its window comes back after
    // about this long and fails the time check, where an endless wait would hang the test.
    static constexpr DWORD kBusyMs = 5000;

    // Both events are manual-reset and start unsignalled, so a signal set before the other side
    // begins to wait is not lost.
    TBusyThreadWindow()
        : made_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        // Started in the body, when every member has its initial value; otherwise the
        // initialisation of window_ could overwrite what the thread stored. The wait that follows
        // makes Window() valid as soon as the constructor returns.
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        WaitForSingleObject(made_, INFINITE);
    }
    // Let go, and pumped for until it has ended its window and itself.
    ~TBusyThreadWindow() {
        // The order matters: the worker must be released before it can end, and it uses the events
        // until then, so the handles are closed last. Pumping while waiting answers messages that
        // its closing window may send to windows of this thread.
        SetEvent(release_);
        DeliverUntilSignalled(thread_);
        for (HANDLE h : {thread_, made_, release_}) CloseHandle(h);
    }
    // A copy would close the same handles twice, and the thread keeps the address of the original.
    TBusyThreadWindow(const TBusyThreadWindow&) = delete;
    TBusyThreadWindow& operator=(const TBusyThreadWindow&) = delete;

    HWND Window() const { return window_; }

private:
    // A window belongs to the thread that created it, which alone receives its messages and may
    // destroy it, so both its creation and its end happen here.
    static DWORD WINAPI Run(void* self) {
        auto* busy = static_cast<TBusyThreadWindow*>(self);
        busy->window_ = MakeHostWindow(460, 40);
        SetEvent(busy->made_);
        // No messages are handled during this wait, so whatever another thread sends to the window
        // stays unanswered until the release or the timeout. What has piled up is delivered just
        // before the window is destroyed.
        WaitForSingleObject(busy->release_, kBusyMs);
        DeliverQueued();
        DestroyWindow(busy->window_);
        DeliverQueued();
        return 0;
    }

    HANDLE made_, release_, thread_ = nullptr;
    HWND window_ = nullptr;
};

// The unsigned subtraction stays right when the tick count wraps to 0 in between. The count
// advances in steps of some 10 to 16 ms, fine enough against a limit of 2500 ms.
DWORD MillisecondsFor(const std::function<void()>& work) {
    const DWORD start = GetTickCount();
    work();
    return GetTickCount() - start;
}

// Times five moves: in, out, in again, across to the idle host window and back. Each placement is
// checked straight after the command, with no queue delivered in between, so the command itself
// must have finished the work.
TEST_F(EditorWindow, AHostWindowOfABusyThreadHoldsNothingUp) {
    TBusyThreadWindow busy;
    const int32_t window = WindowValue(busy.Window());
    const DWORD in = MillisecondsFor([&] { EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, window), 0); });
    EXPECT_TRUE(ShownInside(Editor(), busy.Window()));
    const DWORD out = MillisecondsFor([&] { EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, 0), 0); });
    EXPECT_TRUE(HiddenWithoutParent(Editor()));
    const DWORD again = MillisecondsFor([&] { EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, window), 0); });
    EXPECT_TRUE(ShownInside(Editor(), busy.Window()));
    const DWORD across = MillisecondsFor([&] { EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, WindowValue(host_)), 0); });
    EXPECT_TRUE(ShownInside(Editor(), host_));
    const DWORD back = MillisecondsFor([&] { EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, window), 0); });
    EXPECT_TRUE(ShownInside(Editor(), busy.Window()));
    // Waiting on the busy thread would take its whole busy time.
    std::printf("shown in %lu ms, hidden in %lu ms, shown again in %lu ms, moved out in %lu ms, back in %lu ms\n", in,
                out, again, across, back);
    for (DWORD ms : {in, out, again, across, back}) EXPECT_LT(ms, TBusyThreadWindow::kBusyMs / 2);
    // Takes the editor out before busy goes out of scope, since its destructor ends the window the
    // editor would still be inside.
    plug_->HostCommand(CMD_ShowEditor, 0, 0);
}

TEST_F(EditorWindow, AParentTheSystemRefusesLeavesTheEditorHiddenWithoutParent) {
    // Showing the editor first gives it a native bar to offer as parent. A window cannot become
    // the child of its own descendant, so the system turns the request down.
    ShowEditorIn(host_);
    // The editor's own bar cannot take it.
    const HWND inside = ChildOfClass(Editor(), "msctls_trackbar32");
    EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, WindowValue(inside)), 0);
    DeliverQueued();
    EXPECT_TRUE(HiddenWithoutParent(Editor()));
    // The refusal must not stick: a valid host window afterwards shows the editor as usual.
    ShowEditorIn(host_);
    EXPECT_TRUE(ShownInside(Editor(), host_));
}

}  // namespace
}  // namespace plug_e2e
