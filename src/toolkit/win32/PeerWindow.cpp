#include "toolkit/win32/PeerWindow.h"

#include <stdexcept>
#include <unordered_map>

#include "toolkit/Guarded.h"
#include "toolkit/Lock.h"
#include "toolkit/ModuleEntry.h"
#include "toolkit/win32/HostKeys.h"

namespace win32 {

// The window's procedure is replaced, and the peer found in a table of our
// own. Not the common controls' subclass chain: under Wine it looks its data
// up in the window's properties, a round trip to the server for every
// message (some 170 us here, where a replaced procedure costs under 1 us).
// Nor the window's user data: reading it is a call per message, and a host
// that hooks the window may use it too. The table is asked for every
// message and costs no call to the window system.
namespace {

// Every thread's windows of ours, guarded by the module lock. A peer found
// is used only on its window's thread, which alone can end it.
std::unordered_map<HWND, TPeerWindow*> peers;

void ListPeer(HWND hwnd, TPeerWindow* peer) {
    const THold hold(ModuleLock);
    peers[hwnd] = peer;
}

void UnlistPeer(HWND hwnd) {
    const THold hold(ModuleLock);
    peers.erase(hwnd);
}

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

TPeerWindow::TPeerWindow(TWinControl& control, HWND hwnd)
    : control_(control), hwnd_(hwnd), placed_{control.BoundsRect(), control.Enabled, control.Visible()} {
    if (hwnd_ == nullptr) throw std::runtime_error("the window system could not make a window");
    unicode_ = IsWindowUnicode(hwnd_) != FALSE;
    ListPeer(hwnd_, this);
    const auto procedure = reinterpret_cast<LONG_PTR>(Procedure);
    previous_ = reinterpret_cast<WNDPROC>(unicode_ ? SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, procedure)
                                                   : SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, procedure));
}

// Our procedure stays in the chain to the end: whatever a host hooked on top
// still reaches the window's own procedure through it.
TPeerWindow::~TPeerWindow() {
    if (hwnd_ == nullptr) return;
    ending_ = true;
    LetGoOfFocus(hwnd_);
    DestroyWindow(hwnd_);
    UnlistPeer(hwnd_);  // also when a host's hook kept WM_NCDESTROY from us
}

LRESULT TPeerWindow::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) const {
    return unicode_ ? CallWindowProcW(previous_, hwnd_, message, wParam, lParam)
                    : CallWindowProcA(previous_, hwnd_, message, wParam, lParam);
}

TPeerWindow* TPeerWindow::FromWindow(HWND hwnd) {
    const THold hold(ModuleLock);
    const auto found = peers.find(hwnd);
    return found == peers.end() ? nullptr : found->second;
}

bool TPeerWindow::SetParentWindow(TWindowHandle parent) { return MoveUnder(hwnd_, ToHwnd(parent)); }

void TPeerWindow::Invalidate(const TRect& area) {
    const RECT rect = {area.Left, area.Top, area.Right, area.Bottom};
    InvalidateRect(hwnd_, &rect, FALSE);
}

void TPeerWindow::ReportScroll(int code) {
    if (!mirroring_) Scrolled(code);
}

bool TPeerWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool TPeerWindow::OwnsKey(WPARAM key) const {
    switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
        return true;
    default:
        return false;
    }
}

namespace {

bool SameRect(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

bool TPeerWindow::SyncPlacement() {
    const TControl& c = control_;
    const TRect bounds = c.BoundsRect();
    const bool moved = !SameRect(placed_.bounds, bounds);
    if (moved) SetWindowPos(hwnd_, nullptr, c.Left, c.Top, c.Width, c.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (placed_.enabled != c.Enabled) EnableWindow(hwnd_, c.Enabled);
    if (placed_.shown != c.Visible()) {
        if (c.Visible()) ShowWindow(hwnd_, SW_SHOWNA);
        else Hide(hwnd_);
    }
    placed_ = {bounds, c.Enabled, c.Visible()};
    return moved;
}

LRESULT CALLBACK TPeerWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TPeerWindow* peer = FromWindow(hwnd);
    if (peer == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);  // not reached: listed to its end
    return Guarded("a window's message", LRESULT{0}, [&] {
        const TModuleEntry entry;
        return peer->Deliver(message, wParam, lParam);
    });
}

// The peer may be gone once the model has seen the message.
LRESULT TPeerWindow::Deliver(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) return WindowEnds(wParam, lParam);
    if (ending_) return CallPrevious(message, wParam, lParam);
    if (message == WM_SETFOCUS) FocusTaken(reinterpret_cast<HWND>(wParam));
    if (IsKeyMessage(message)) {
        const bool owned = (message == WM_KEYDOWN || message == WM_KEYUP) && OwnsKey(wParam);
        if (!owned && HandKeyToHost(hwnd_, message, wParam, lParam)) return 0;
    }
    // A message the model fails on goes no further down the chain: the
    // window procedure's guard answers it with 0.
    LRESULT result = 0;
    const bool handled = OnMessage(message, wParam, lParam, result);
    return handled ? result : CallPrevious(message, wParam, lParam);
}

LRESULT TPeerWindow::WindowEnds(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallPrevious(WM_NCDESTROY, wParam, lParam);
    UnlistPeer(hwnd_);
    if (ending_) return result;
    hwnd_ = nullptr;
    return Guarded("a window's end", result, [&] {
        control_.HandleLost();  // deletes this peer
        return result;
    });
}

// In a parent of another thread the parent is not erased at once, which
// would wait on that thread: it erases where the window was when it next
// paints.
void Hide(HWND hwnd) {
    LetGoOfFocus(hwnd);
    const HWND parent = GetAncestor(hwnd, GA_PARENT);
    if (parent == nullptr || parent == GetDesktopWindow() ||
        GetWindowThreadProcessId(parent, nullptr) == GetCurrentThreadId()) {
        ShowWindow(hwnd, SW_HIDE);
        return;
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_DEFERERASE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD PlacedStyle(const TControl& control) {
    return (control.Visible() ? WS_VISIBLE : 0) | (control.Enabled ? 0 : WS_DISABLED);
}

bool MoveUnder(HWND hwnd, HWND parent) {
    // The previous parent comes back, the desktop for a window that had none.
    SetLastError(ERROR_SUCCESS);
    return SetParent(hwnd, parent) != nullptr || GetLastError() == ERROR_SUCCESS;
}

void KeepLeftToRight(HWND hwnd) {
    const LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
    const LONG ltr = exStyle & ~(WS_EX_LAYOUTRTL | WS_EX_RTLREADING);
    if (ltr != exStyle) SetWindowLongA(hwnd, GWL_EXSTYLE, ltr);
}

}  // namespace win32
