#include "PlugInHost.h"

#include <algorithm>
#include <stdexcept>

#include "host/HostWindow.h"
#include "host/PngWriter.h"
#include "host/ScreenCapture.h"
#include "sdk/Def.h"

namespace plug_e2e {

void Pump() {
    // Bounded, for a queue that ticks keep from running dry.
    const DWORD end = GetTickCount() + 500;
    MSG msg;
    while (static_cast<int>(end - GetTickCount()) > 0 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void PumpFor(int milliseconds) {
    // One message at a time, so a queue that never runs dry (ticks due
    // faster than they are handled) still ends the pumping on time.
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    auto left = [end] { return static_cast<int>(end - GetTickCount()); };
    for (MSG msg; left() > 0;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::max(left(), 0)), QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

HWND MakeHostWindow(int left, int top) {
    HWND host = NewHostWindow("host", {left, top}, {400, 200});
    if (host == nullptr) throw std::runtime_error("no host window; is there a display?");
    Pump();
    return host;
}

void MoveTo(HWND window, int x, int y) {
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Pump();
}

void ClickAt(HWND window, int x, int y) {
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
}

void RightClickAt(HWND window, int x, int y) {
    PostMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    PostMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

namespace {

struct TClassSearch {
    const char* className;
    HWND found;
};

BOOL CALLBACK NoteIfOfClass(HWND child, LPARAM lParam) {
    auto* search = reinterpret_cast<TClassSearch*>(lParam);
    if (lstrcmpiA(ClassOf(child).c_str(), search->className) != 0) return TRUE;
    search->found = child;
    return FALSE;
}

}  // namespace

HWND ChildOfClass(HWND parent, const char* className) {
    TClassSearch search{className, nullptr};
    EnumChildWindows(parent, NoteIfOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TPicture ScreenPicture(HWND window) {
    // Only what the window asked to repaint is painted: a swap that forgot
    // to invalidate shows as the old picture.
    PumpFor(30);
    GdiFlush();
    return CaptureWindowFromScreen(window);
}

COLORREF PixelOf(const TPicture& picture, int x, int y) {
    const uint8_t* bgr = picture.pixels.data() + static_cast<size_t>(y) * picture.stride + static_cast<size_t>(x) * 3;
    return RGB(bgr[2], bgr[1], bgr[0]);
}

void Keep(const TPicture& picture, const std::string& name) {
    WritePng(name + (AsksForCommonControls6() ? "-v6" : "") + ".png", picture);
}

bool AsksForCommonControls6() {
    return FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) != nullptr;  // RT_MANIFEST, id 1
}

void EditorInHost::SetUp() {
    module_.emplace(KESTRO_MODULE_PATH);
    host_ = MakeHostWindow(40, 40);
    hostObject_ = std::make_unique<THostObject>(static_cast<TWindowHandle>(HandleValue(host_)));
    plug_.emplace(reinterpret_cast<void*>(module_->CreatePlugInstance()(hostObject_->Host(), kTag)));
}

void EditorInHost::TearDown() {
    if (plug_) plug_->Destroy();
    plug_.reset();
    DestroyWindow(host_);
    Pump();
    hostObject_.reset();
    module_.reset();
}

void EditorInHost::ShowEditorIn(HWND parent) const {
    EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, HandleValue(parent)), 0);
    Pump();
}

}  // namespace plug_e2e
