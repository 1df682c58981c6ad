/*
 * Shows recent controller values as a moving line in a child window. Add only stores a value; the
 * timer drives Frame, which calls OnFrame, drops old points, draws into canvas_ and marks the
 * window for repainting. Paint then copies the finished canvas to the screen. Points must be added
 * in time order, since both searches over points_ are binary.
 */
#include "host/ScopeView.h"

#include <algorithm>
#include <exception>
#include <string>

#include "host/CommandLine.h"
#include "host/StepLine.h"
#include "host/drive/HostClock.h"

namespace {

const char kScopeClass[] = "KestroHostScope";
constexpr UINT_PTR kFrameTimer = 1;
// Old values are dropped in batches, not one by one at every frame.
constexpr size_t kForgetBatch = 1024;

constexpr COLORREF kScreen = RGB(6, 14, 10);
constexpr COLORREF kGrid = RGB(24, 58, 36);
constexpr COLORREF kTrace = RGB(90, 255, 140);
constexpr COLORREF kLabel = RGB(110, 170, 130);

void RegisterOnce(WNDPROC proc) {
    static bool registered = false;
    // A window class can be registered once per process. The flag is set only after success, so a
    // failed attempt can be tried again.
    if (registered) return;
    WNDCLASSA scope{};
    scope.lpfnWndProc = proc;
    scope.hInstance = GetModuleHandleA(nullptr);
    scope.hCursor = LoadCursor(nullptr, IDC_ARROW);
    scope.lpszClassName = kScopeClass;
    if (!RegisterClassA(&scope)) throw TCommandError(ExitFailure, "cannot register the scope's window class");
    registered = true;
}

void Label(HDC dc, int x, int y, UINT align, const std::string& text) {
    SetTextAlign(dc, align);
    TextOutA(dc, x, y, text.c_str(), int(text.size()));
}

}  // namespace

TScopeView::TScopeView(HWND parent, SIZE size) {
    RegisterOnce(Proc);
    // The last argument carries this to Proc, which stores it at WM_NCCREATE.
    window_ = CreateWindowExA(0, kScopeClass, "", WS_CHILD | WS_VISIBLE, 0, 0, size.cx, size.cy, parent, nullptr,
                              GetModuleHandleA(nullptr), this);
    if (!window_) throw TCommandError(ExitFailure, "cannot create the scope window");
    SetTimer(window_, kFrameTimer, kFrameMs, nullptr);
}

TScopeView::~TScopeView() {
    KillTimer(window_, kFrameTimer);
    // Cleared before the window goes, so messages sent during DestroyWindow get default handling
    // and do not reach an object that is being destroyed.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

void TScopeView::Add(double timeMs, int32_t controller) { points_.push_back({timeMs, controller, std::nullopt}); }

// timeMs is a moment on the clock Add uses: with values at 100, 200 and 300, asking for 200 gives
// 2. Values that Forget dropped are not counted.
size_t TScopeView::ValuesSince(double timeMs) const {
    auto first = std::lower_bound(points_.begin(), points_.end(), timeMs,
                                  [](const TStreamPoint& p, double t) { return p.timeMs < t; });
    return size_t(points_.end() - first);
}

// Keeps one value from before the window: it is what the line starts at.
void TScopeView::Forget(double beforeMs) {
    auto first = std::lower_bound(points_.begin(), points_.end(), beforeMs,
                                  [](const TStreamPoint& p, double t) { return p.timeMs < t; });
    size_t old = size_t(first - points_.begin());
    // With 1500 old points, 1499 go and the newest of them stays; with 1024 none go yet.
    if (old > kForgetBatch) points_.erase(points_.begin(), points_.begin() + (old - 1));
}

void TScopeView::Frame() {
    // Runs before the size check, so it is called even when the window has no area to draw.
    if (OnFrame) OnFrame();
    RECT client;
    GetClientRect(window_, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    // The canvas is kept between frames and made anew only when the client area changes size.
    if (!canvas_ || canvas_->Width() != client.right || canvas_->Height() != client.bottom)
        canvas_ = std::make_unique<TDibCanvas>(client.right, client.bottom);
    const double now = NowMs();
    Forget(now - kSpanMs);
    Draw(canvas_->Dc(), client, now);
    InvalidateRect(window_, nullptr, FALSE);
}

void TScopeView::Draw(HDC dc, RECT area, double now) {
    HBRUSH screen = CreateSolidBrush(kScreen);
    FillRect(dc, &area, screen);
    DeleteObject(screen);
    TStreamFrame frame{{area.left + 4, area.top + 18, area.right - 4, area.bottom - 18}, now - kSpanMs, now};

    HPEN grid = CreatePen(PS_SOLID, 1, kGrid);
    HGDIOBJ old = SelectObject(dc, grid);
    for (int32_t value = 0; value <= oracle::kControllerSteps; value += oracle::kControllerSteps / 4) {
        // The last step is kControllerSteps itself, so it is brought down to the top value to stay
        // on the scale.
        int y = frame.Y(std::min(value, kTopControllerValue));
        MoveToEx(dc, frame.area.left, y, nullptr);
        LineTo(dc, frame.area.right, y);
    }
    // A fixed graticule, as on a scope: one line a second back from now.
    for (double t = now; t >= frame.fromMs; t -= 1000) {
        int x = frame.X(t);
        MoveToEx(dc, x, frame.area.top, nullptr);
        LineTo(dc, x, frame.area.bottom);
    }
    std::vector<POINT> line = StepLine(points_, frame);
    HPEN trace = CreatePen(PS_SOLID, 1, kTrace);
    // Selecting this pen releases the grid pen; both must be out of the DC before they are deleted
    // below.
    SelectObject(dc, trace);
    if (line.size() >= 2) {
        // Two thin strokes a pixel apart: a wide pen costs GDI several times more.
        Polyline(dc, line.data(), int(line.size()));
        OffsetViewportOrgEx(dc, 0, 1, nullptr);
        Polyline(dc, line.data(), int(line.size()));
        // The canvas DC lives on, so the shift is undone, or the labels and later frames would sit
        // a pixel lower.
        OffsetViewportOrgEx(dc, 0, -1, nullptr);
    }
    SelectObject(dc, old);
    DeleteObject(trace);
    DeleteObject(grid);

    // A stock font is not ours to delete; the previous one is just put back at the end.
    HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kLabel);
    Label(dc, frame.area.left, area.top + 2, TA_LEFT | TA_TOP, "controller value, last 5 s");
    if (!points_.empty())
        Label(dc, frame.area.right, area.top + 2, TA_RIGHT | TA_TOP,
              "current value " + std::to_string(points_.back().controller));
    Label(dc, frame.area.left, frame.area.bottom + 3, TA_LEFT | TA_TOP, "-5 s");
    Label(dc, frame.area.right, frame.area.bottom + 3, TA_RIGHT | TA_TOP, "now");
    SelectObject(dc, font);
}

void TScopeView::Paint() {
    // The first paint can come before the first timer tick. Frame runs before BeginPaint, so the
    // repaint it asks for is settled by this one.
    if (!canvas_) Frame();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    if (canvas_) BitBlt(dc, 0, 0, canvas_->Width(), canvas_->Height(), canvas_->Dc(), 0, 0, SRCCOPY);
    EndPaint(window_, &paint);
}

LRESULT CALLBACK TScopeView::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TScopeView*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Empty for messages that come before WM_NCCREATE and once the destructor has cleared it.
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    // Nothing may leave a window procedure; a frame that fails is skipped.
    try {
        switch (message) {
            case WM_TIMER:
                if (wParam == kFrameTimer) self->Frame();
                return 0;
            case WM_ERASEBKGND:
                // Says the background is done; the blit covers it, and erasing first would
                // flicker.
                return 1;
            case WM_PAINT:
                self->Paint();
                return 0;
        }
    } catch (const std::exception&) {
        // An area left invalid would bring WM_PAINT back at once, over and over, if painting kept
        // failing.
        if (message == WM_PAINT) ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
