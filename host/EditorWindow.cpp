/*
 * Builds the host's frame window with a child area in it, which serves as the plugin editor's
 * parent, and keeps the layout of editor and docked panels. FitTo and DockBelow each change one
 * input, the editor's size or the panel list, and then run Layout, which recomputes everything
 * from both. FrameProc reaches the object through a pointer stored in the window, so the object
 * must stay at its address while the frame exists. Closing the frame only sets a flag; the
 * destructor destroys the window.
 */
#include "host/EditorWindow.h"

#include <algorithm>

#include "host/CommandLine.h"
#include "host/Utf8.h"
#include "oracle/EditorLayout.h"

namespace {

// Wide classes, so the title shows the module's path in any script.
const wchar_t kFrameClass[] = L"KestroHostFrame";
const wchar_t kAreaClass[] = L"KestroHostEditorArea";
constexpr int kMargin = 8;
constexpr int kPanelGap = 6;
// The editor's size until the plugin shows one.
constexpr SIZE kDefaultEditor = {oracle::kEditor.client.width, oracle::kEditor.client.height};
// On screen as a whole, so that a picture of the editor is complete.
constexpr POINT kPlace = {40, 40};
// There is no sizing border or maximize box, so the frame's size comes from Layout. FrameSizeFor
// must use the same style as the creation call, or the client area comes out wrong.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

void RegisterClasses(WNDPROC frameProc) {
    // Window classes belong to the process, so later windows reuse them, along with the procedure
    // given the first time.
    static bool registered = false;
    if (registered) return;
    WNDCLASSW frame{};
    frame.lpfnWndProc = frameProc;
    frame.hInstance = GetModuleHandleW(nullptr);
    frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Win32 takes a system colour as a class brush when it is passed as its index plus one.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = kFrameClass;
    WNDCLASSW area = frame;
    area.lpfnWndProc = DefWindowProcW;
    area.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    area.lpszClassName = kAreaClass;
    if (!RegisterClassW(&frame) || !RegisterClassW(&area))
        throw TCommandError(ExitFailure, "cannot register the host's window classes");
    registered = true;
}

SIZE FrameSizeFor(SIZE content) {
    // Content of 400 by 300 needs a client area of 416 by 316; the caption and borders are added
    // to that.
    RECT rect{0, 0, content.cx + 2 * kMargin, content.cy + 2 * kMargin};
    // The adjusted rectangle starts at negative coordinates, so the size is the difference of its
    // edges, not right and bottom alone.
    AdjustWindowRect(&rect, kFrameStyle, FALSE);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

TEditorWindow::TEditorWindow(const std::string& title) : editor_(kDefaultEditor) {
    RegisterClasses(FrameProc);
    SIZE size = FrameSizeFor(kDefaultEditor);
    // The last argument, this, comes back to FrameProc in WM_NCCREATE.
    frame_ = CreateWindowExW(0, kFrameClass, Wide(title).c_str(), kFrameStyle, kPlace.x, kPlace.y,
                             size.cx, size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (frame_)
        area_ = CreateWindowExW(0, kAreaClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                kMargin, kMargin, kDefaultEditor.cx, kDefaultEditor.cy, frame_,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    // The area is attempted only when the frame exists, so a null area covers both failures. The
    // destructor does not run after a throwing constructor, hence the explicit DestroyWindow.
    if (!area_) {
        if (frame_) DestroyWindow(frame_);
        // Under Wine the display is chosen when the prefix's server starts, so a
        // server left running by a program without a display refuses windows.
        throw TCommandError(ExitFailure, "cannot create the host's window (error " +
                                             std::to_string(GetLastError()) +
                                             "); is there a display for this Wine session?");
    }
}

// Destroying the frame also destroys its child windows: the area with whatever it holds, and the
// docked panels.
TEditorWindow::~TEditorWindow() { DestroyWindow(frame_); }

void TEditorWindow::FitTo(HWND editor) {
    RECT rect;
    // If the window is already gone, the last known size stays in use.
    if (!GetWindowRect(editor, &rect)) return;
    editor_ = {rect.right - rect.left, rect.bottom - rect.top};
    Layout();
}

void TEditorWindow::DockBelow(HWND panel, SIZE least) {
    panels_.push_back({panel, least});
    Layout();
}

void TEditorWindow::Layout() {
    SIZE content = editor_;
    for (const TPanel& panel : panels_) {
        // Widths take the maximum and heights add up: an editor of 400 by 300 with a panel of 500
        // by 100 gives content of 500 by 406. The panel's top is then 8 + 300 + 6 = 314.
        content.cx = std::max(content.cx, panel.least.cx);
        content.cy += kPanelGap + panel.least.cy;
    }
    SetWindowPos(area_, nullptr, 0, 0, editor_.cx, editor_.cy, SWP_NOMOVE | SWP_NOZORDER);
    int top = kMargin + editor_.cy;
    for (const TPanel& panel : panels_) {
        top += kPanelGap;
        // Panels get the full content width, while the editor's area keeps the editor's own width.
        SetWindowPos(panel.window, nullptr, kMargin, top, content.cx, panel.least.cy, SWP_NOZORDER);
        top += panel.least.cy;
    }
    SIZE frame = FrameSizeFor(content);
    SetWindowPos(frame_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void TEditorWindow::Show() {
    ShowWindow(frame_, SW_SHOWNORMAL);
    UpdateWindow(frame_);
}

LRESULT CALLBACK TEditorWindow::FrameProc(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for messages that arrive before WM_NCCREATE; those fall through to the default
    // procedure.
    auto* self = reinterpret_cast<TEditorWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_CLOSE && self) {
        // The instance is ended first, then the window: only flag the wish here.
        self->closeRequested_ = true;
        // Returning here keeps the message from DefWindowProcW, which would destroy the window at
        // once.
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
