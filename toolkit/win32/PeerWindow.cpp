#include "toolkit/win32/PeerWindow.h"

#include <commctrl.h>

#include <stdexcept>

namespace win32 {

namespace {
constexpr UINT_PTR kHookId = 0x4B50;  // one hook of ours per window
}

TPeerWindow::TPeerWindow(TWinControl& control, HWND hwnd) : control_(control), hwnd_(hwnd) {
    if (hwnd_ == nullptr) throw std::runtime_error("the window system could not make a window");
    SetWindowSubclass(hwnd_, Hook, kHookId, reinterpret_cast<DWORD_PTR>(this));
}

TPeerWindow::~TPeerWindow() {
    if (hwnd_ == nullptr) return;
    // Unhooked first, so that the destruction is not taken for a loss.
    RemoveWindowSubclass(hwnd_, Hook, kHookId);
    DestroyWindow(hwnd_);
}

TPeerWindow* TPeerWindow::FromWindow(HWND hwnd) {
    DWORD_PTR self = 0;
    if (hwnd == nullptr || !GetWindowSubclass(hwnd, Hook, kHookId, &self)) return nullptr;
    return reinterpret_cast<TPeerWindow*>(self);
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

void TPeerWindow::SyncPlacement() {
    const TControl& c = control_;
    RECT now;
    GetWindowRect(hwnd_, &now);
    MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd_, GA_PARENT), reinterpret_cast<POINT*>(&now), 2);
    if (now.left != c.Left || now.top != c.Top || now.right - now.left != c.Width || now.bottom - now.top != c.Height)
        SetWindowPos(hwnd_, nullptr, c.Left, c.Top, c.Width, c.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsWindowEnabled(hwnd_) != !c.Enabled) EnableWindow(hwnd_, c.Enabled);
    const bool shown = (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != c.Visible()) ShowWindow(hwnd_, c.Visible() ? SW_SHOWNA : SW_HIDE);
}

void TPeerWindow::WindowGone() {
    hwnd_ = nullptr;
    control_.HandleLost();  // deletes this peer
}

LRESULT CALLBACK TPeerWindow::Hook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* peer = reinterpret_cast<TPeerWindow*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, Hook, kHookId);
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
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
    return handled ? result : DefSubclassProc(hwnd, message, wParam, lParam);
}

void KeepLeftToRight(HWND hwnd) {
    const LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
    const LONG ltr = exStyle & ~(WS_EX_LAYOUTRTL | WS_EX_RTLREADING);
    if (ltr != exStyle) SetWindowLongA(hwnd, GWL_EXSTYLE, ltr);
}

}  // namespace win32
