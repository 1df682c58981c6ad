#include "toolkit/win32/PeerWindow.h"

#include <stdexcept>

#include "toolkit/ModuleEntry.h"

namespace win32 {

// The window's procedure is replaced, and the peer kept in its user data.
// Not the common controls' subclass chain: under Wine it looks its data up
// in the window's properties, a round trip to the server for every message
// (some 170 us here, where a replaced procedure costs under 1 us).
namespace {

LONG_PTR GetLong(HWND hwnd, bool unicode, int index) {
    return unicode ? GetWindowLongPtrW(hwnd, index) : GetWindowLongPtrA(hwnd, index);
}

LONG_PTR SetLong(HWND hwnd, bool unicode, int index, LONG_PTR value) {
    return unicode ? SetWindowLongPtrW(hwnd, index, value) : SetWindowLongPtrA(hwnd, index, value);
}

}  // namespace

TPeerWindow::TPeerWindow(TWinControl& control, HWND hwnd) : control_(control), hwnd_(hwnd) {
    if (hwnd_ == nullptr) throw std::runtime_error("the window system could not make a window");
    unicode_ = IsWindowUnicode(hwnd_) != FALSE;
    SetLong(hwnd_, unicode_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previous_ = reinterpret_cast<WNDPROC>(SetLong(hwnd_, unicode_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Hook)));
}

TPeerWindow::~TPeerWindow() {
    if (hwnd_ == nullptr) return;
    // Unhooked first, so that the destruction is not taken for a loss.
    Unhook();
    DestroyWindow(hwnd_);
}

void TPeerWindow::Unhook() {
    if (GetLong(hwnd_, unicode_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(Hook))
        SetLong(hwnd_, unicode_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    SetLong(hwnd_, unicode_, GWLP_USERDATA, 0);
}

LRESULT TPeerWindow::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) const {
    return unicode_ ? CallWindowProcW(previous_, hwnd_, message, wParam, lParam)
                    : CallWindowProcA(previous_, hwnd_, message, wParam, lParam);
}

TPeerWindow* TPeerWindow::FromWindow(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    const bool unicode = IsWindowUnicode(hwnd) != FALSE;
    if (GetLong(hwnd, unicode, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(Hook)) return nullptr;
    return reinterpret_cast<TPeerWindow*>(GetLong(hwnd, unicode, GWLP_USERDATA));
}

void TPeerWindow::SetParentWindow(TWindowHandle parent) { SetParent(hwnd_, ToHwnd(parent)); }

void TPeerWindow::Invalidate(const TRect& area) {
    const RECT rect = {area.Left, area.Top, area.Right, area.Bottom};
    InvalidateRect(hwnd_, &rect, FALSE);
}

void TPeerWindow::ReportScroll(int code) {
    if (!mirroring_) Scrolled(code);
}

bool TPeerWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

namespace {

TRect WindowBoundsInParent(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

bool SameRect(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

bool TPeerWindow::SyncPlacement() {
    const TControl& c = control_;
    if (!placementKnown_) {
        placed_ = {WindowBoundsInParent(hwnd_), IsWindowEnabled(hwnd_) != FALSE,
                   (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0};
        placementKnown_ = true;
    }
    const TRect bounds = c.BoundsRect();
    const bool moved = !SameRect(placed_.bounds, bounds);
    if (moved) SetWindowPos(hwnd_, nullptr, c.Left, c.Top, c.Width, c.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (placed_.enabled != c.Enabled) EnableWindow(hwnd_, c.Enabled);
    if (placed_.shown != c.Visible()) ShowWindow(hwnd_, c.Visible() ? SW_SHOWNA : SW_HIDE);
    placed_ = {bounds, c.Enabled, c.Visible()};
    return moved;
}

void TPeerWindow::WindowGone() {
    hwnd_ = nullptr;
    control_.HandleLost();  // deletes this peer
}

LRESULT CALLBACK TPeerWindow::Hook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = FromWindow(hwnd);
    if (peer == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);  // not reached: unhooked first
    return Guarded(0, [&] {
        const TModuleEntry entry;
        return Dispatch(peer, message, wParam, lParam);
    });
}

// The peer may be gone once the model has seen the message.
LRESULT TPeerWindow::Dispatch(TPeerWindow* peer, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunOnWindowThread) {
        RunWindowThreadJob(lParam);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        const LRESULT result = peer->CallPrevious(message, wParam, lParam);
        peer->Unhook();
        Guarded(0, [&] {
            peer->WindowGone();
            return 0;
        });
        return result;
    }
    LRESULT result = 0;
    bool handled = true;
    try {
        handled = peer->OnMessage(message, wParam, lParam, result);
    } catch (...) {
        return 0;
    }
    return handled ? result : peer->CallPrevious(message, wParam, lParam);
}

void KeepLeftToRight(HWND hwnd) {
    const LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
    const LONG ltr = exStyle & ~(WS_EX_LAYOUTRTL | WS_EX_RTLREADING);
    if (ltr != exStyle) SetWindowLongA(hwnd, GWL_EXSTYLE, ltr);
}

}  // namespace win32
