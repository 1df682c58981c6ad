// A form's window: borderless, painted by us, its mouse input handed to the
// model, which routes it to the graphic controls.
#include <windowsx.h>

#include <utility>

#include "toolkit/Form.h"
#include "toolkit/win32/Fonts.h"
#include "toolkit/win32/FormPainter.h"
#include "toolkit/win32/HostKeys.h"
#include "toolkit/win32/PeerWindow.h"
#include "toolkit/win32/Peers.h"

namespace win32 {

namespace {

constexpr const char* kFormClass = "KestroForm";

DWORD StyleFor(TWindowHandle parent) {
    return WS_CLIPCHILDREN | (parent != 0 ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP);
}

// The host's window hears nothing of the form, neither its making and end
// nor clicks in it: those notices are sent, and would wait on the host
// window's thread when that is busy.
HWND MakeFormWindow(const TForm& form, TWindowHandle parent) {
    RegisterClassOnce(kFormClass, DefWindowProcA);
    const DWORD style = StyleFor(parent) | PlacedStyle(form);
    HWND hwnd = CreateWindowExA(WS_EX_NOINHERITLAYOUT | WS_EX_NOPARENTNOTIFY, kFormClass, form.Name.c_str(), style,
                                form.Left, form.Top, form.Width, form.Height, ToHwnd(parent), nullptr,
                                ModuleInstance(), nullptr);
    if (hwnd != nullptr) KeepLeftToRight(hwnd);
    return hwnd;
}

TMouseButton ButtonOf(UINT message) {
    if (message == WM_RBUTTONDOWN) return TMouseButton::mbRight;
    return message == WM_MBUTTONDOWN ? TMouseButton::mbMiddle : TMouseButton::mbLeft;
}

TShiftState ShiftOf(WPARAM keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (keys & MK_RBUTTON) shift |= ssRight;
    if (keys & MK_MBUTTON) shift |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// One WM_PAINT; ended also when painting fails, or the window would be
// asked to paint again and again.
class TPaintScope {
public:
    explicit TPaintScope(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd_, &ps_); }
    ~TPaintScope() { EndPaint(hwnd_, &ps_); }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;
    HDC Dc() const { return ps_.hdc; }
    const RECT& Area() const { return ps_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_;
};

// A bitmap of 32 bits a pixel in the process's own memory: unlike one
// compatible with the window's DC, making it asks the window system nothing.
HBITMAP MemoryBitmap(HDC screen, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    return CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// A bitmap for an area of the client, addressed in client coordinates.
class TOffscreen {
public:
    TOffscreen(HDC screen, const RECT& area)
        : dc_(CreateCompatibleDC(screen)),
          bitmap_(MemoryBitmap(screen, area.right - area.left, area.bottom - area.top)),
          old_(SelectObject(dc_, bitmap_)) {
        SetViewportOrgEx(dc_, -area.left, -area.top, nullptr);
    }
    ~TOffscreen() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    TOffscreen(const TOffscreen&) = delete;
    TOffscreen& operator=(const TOffscreen&) = delete;
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

class TFormPeer final : public TPeerWindow {
public:
    TFormPeer(TForm& form, TWindowHandle parent) : TPeerWindow(form, MakeFormWindow(form, parent)), form_(form) {}

    ~TFormPeer() override {
        if (Window() != nullptr) LeaveQuietly();
        if (ground_ != nullptr) DeleteObject(ground_);
    }

    // A window just made where it stands is yet to be painted whole.
    void Sync() override {
        const bool moved = SyncPlacement();
        if (moved || !std::exchange(justMade_, false)) InvalidateRect(Window(), nullptr, FALSE);
    }

    bool SetParentWindow(TWindowHandle parent) override {
        // The style goes with the kind of parent: a child style before
        // entering a window, the popup style after leaving one.
        const LONG kinds = WS_CHILD | WS_POPUP | WS_CLIPSIBLINGS;
        const UINT shown = LeaveQuietly() ? SWP_SHOWWINDOW : 0;
        const LONG before = GetWindowLongA(Window(), GWL_STYLE);
        const LONG style = (before & ~kinds) | StyleFor(parent);
        if (parent != 0) SetWindowLongA(Window(), GWL_STYLE, style);
        const bool moved = MoveUnder(Window(), ToHwnd(parent));
        if (!moved) SetWindowLongA(Window(), GWL_STYLE, before);
        else if (parent == 0) SetWindowLongA(Window(), GWL_STYLE, style);
        KeepLeftToRight(Window());
        SetWindowPos(Window(), nullptr, form_.Left, form_.Top, form_.Width, form_.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_DEFERERASE | shown);
        return moved;
    }

private:
    // The form uses no keys: they are all the host's.
    bool OwnsKey(WPARAM) const override { return false; }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        switch (message) {
        case WM_ERASEBKGND:
            // Inside our own WM_PAINT, which paints all of it, nothing is
            // erased; asked by anyone else (a themed control wanting what
            // lies below it), the form paints what it shows there.
            if (!painting_) PaintInto(reinterpret_cast<HDC>(wParam));
            result = 1;
            return true;
        case WM_PRINTCLIENT:
            PaintInto(reinterpret_cast<HDC>(wParam));
            return true;
        case WM_CTLCOLORSTATIC:
            // The track bar's ground is the form's.
            SetBkColor(reinterpret_cast<HDC>(wParam), ColorRefOf(form_.Color));
            result = reinterpret_cast<LRESULT>(GroundBrush());
            return true;
        case WM_PAINT:
            Paint();
            return true;
        case WM_MOUSEMOVE:
            form_.MouseMoveAt(ShiftOf(wParam), x, y);
            return true;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // A picture takes no keys: the host has them back.
            GiveFocusBack(Window());
            form_.MouseDownAt(ButtonOf(message), ShiftOf(wParam), x, y);
            return true;
        case WM_LBUTTONUP:
            form_.MouseUpAt(TMouseButton::mbLeft, ShiftOf(wParam), x, y);
            return true;
        case WM_RBUTTONUP:
            RightButtonUp(wParam, x, y);
            return true;
        case WM_MBUTTONUP:
            form_.MouseUpAt(TMouseButton::mbMiddle, ShiftOf(wParam), x, y);
            return true;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != Window()) form_.MouseCaptureLost();
            return true;
        case WM_HSCROLL:
            if (TPeerWindow* child = FromWindow(reinterpret_cast<HWND>(lParam))) child->ReportScroll(LOWORD(wParam));
            return true;
        case WM_CONTEXTMENU:
            ContextMenu(reinterpret_cast<HWND>(wParam), lParam);
            return true;
        default:
            return false;
        }
    }

    // The window's first paint has no picture of ours to replace, and goes
    // straight to the window.
    void Paint() {
        painting_ = true;
        TPaintScope paint(Window());
        painting_ = false;
        if (std::exchange(unpainted_, false)) PaintForm(paint.Dc(), form_, paint.Area());
        else PaintArea(paint.Dc(), paint.Area());
    }

    // Another window's DC, which paints what it draws over ours itself: the
    // form's part goes straight into it, and the DC's state is kept.
    void PaintInto(HDC dc) {
        const int saved = SaveDC(dc);
        PaintForm(dc, form_, ClipOf(dc));
        RestoreDC(dc, saved);
    }

    // Painted off screen first, so a picture swap never flickers.
    void PaintArea(HDC dc, const RECT& area) {
        const int width = area.right - area.left, height = area.bottom - area.top;
        if (width <= 0 || height <= 0) return;
        TOffscreen offscreen(dc, area);
        PaintForm(offscreen.Dc(), form_, area);
        BitBlt(dc, area.left, area.top, width, height, offscreen.Dc(), area.left, area.top, SRCCOPY);
    }

    // What a DC handed to us may be drawn on, within the client area.
    RECT ClipOf(HDC dc) const {
        RECT clip = {}, client = {0, 0, form_.Width, form_.Height};
        if (GetClipBox(dc, &clip) == ERROR) return {};
        IntersectRect(&clip, &clip, &client);
        return clip;
    }

    // Hides a window shown in a parent of another thread before it leaves
    // that parent, without waiting on the parent's thread. True when it was
    // hidden so.
    bool LeaveQuietly() {
        HWND parent = GetAncestor(Window(), GA_PARENT);
        if (!(GetWindowLongA(Window(), GWL_STYLE) & WS_VISIBLE) || parent == GetDesktopWindow() ||
            GetWindowThreadProcessId(parent, nullptr) == GetCurrentThreadId())
            return false;
        Hide(Window());
        return true;
    }

    HBRUSH GroundBrush() {
        if (ground_ != nullptr && groundColor_ == form_.Color) return ground_;
        if (ground_ != nullptr) DeleteObject(ground_);
        ground_ = CreateSolidBrush(ColorRefOf(form_.Color));
        groundColor_ = form_.Color;
        return ground_;
    }

    // Handled here, so the context menu request that the default handling
    // would send follows by hand; the model may have deleted this peer.
    void RightButtonUp(WPARAM keys, int x, int y) {
        HWND hwnd = Window();
        POINT screen = {x, y};
        ClientToScreen(hwnd, &screen);
        form_.MouseUpAt(TMouseButton::mbRight, ShiftOf(keys), x, y);
        if (::IsWindow(hwnd))
            PostMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
    }

    // Over the form itself the menu belongs to the graphic control under
    // the point, else to the form; a child window names itself.
    void ContextMenu(HWND clicked, LPARAM where) {
        POINT screen = {GET_X_LPARAM(where), GET_Y_LPARAM(where)};
        if (where == -1) ::GetCursorPos(&screen);  // from the keyboard
        TControl* target = nullptr;
        if (clicked == Window()) {
            POINT client = screen;
            ::ScreenToClient(Window(), &client);
            target = form_.GraphicControlAt({client.x, client.y}, false);
            if (target == nullptr) target = &form_;
        } else if (TPeerWindow* child = FromWindow(clicked)) {
            target = &child->Control();
        }
        if (target != nullptr) target->ContextPopup({screen.x, screen.y});
    }

    TForm& form_;
    bool painting_ = false;  // inside BeginPaint
    bool justMade_ = true;   // not synced since the window was made
    bool unpainted_ = true;  // no WM_PAINT since the window was made
    HBRUSH ground_ = nullptr;
    TColor groundColor_ = 0;
};

}  // namespace

std::unique_ptr<platform::TWindowPeer> MakeFormPeer(TForm& form, TWindowHandle parent) {
    return std::make_unique<TFormPeer>(form, parent);
}

}  // namespace win32
