/*
 * Takes a picture by copying the screen's pixels, so a window lying over the editor would be in it
 * too. CapturePaintedWindow therefore raises the root window and has it repaint, then leaves the
 * copy to CaptureWindowFromScreen. A failed copy throws only after the GDI objects are released.
 */
#include "host/ScreenCapture.h"

#include <cstring>
#include <string>

#include "host/CommandLine.h"
#include "host/drive/MessagePump.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw TCommandError(ExitFailure, "cannot capture the editor: " + what);
}

// A window above all others while this lives.
class TOnTop {
public:
    explicit TOnTop(HWND window) : window_(window) { SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, kOnlyOrder); }
    ~TOnTop() { SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, kOnlyOrder); }
    TOnTop(const TOnTop&) = delete;
    TOnTop& operator=(const TOnTop&) = delete;

private:
    // Changes the stacking order alone: the window keeps its place and size and is not activated.
    static constexpr UINT kOnlyOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    HWND window_;
};

}  // namespace

TPicture CaptureWindowFromScreen(HWND window) {
    RECT rect;
    if (!IsWindow(window) || !GetWindowRect(window, &rect)) Fail("the plugin shows no editor window");
    TPicture picture;
    picture.width = rect.right - rect.left;
    picture.height = rect.bottom - rect.top;
    if (picture.width <= 0 || picture.height <= 0) Fail("the editor window has no area");
    // Rows of a DIB are padded to 4 bytes: 5 pixels take 15 bytes and get 16.
    picture.stride = (picture.width * 3 + 3) & ~3;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        copied = BitBlt(memory, 0, 0, picture.width, picture.height, screen, rect.left, rect.top,
                        SRCCOPY | CAPTUREBLT);
        // GDI may batch its calls, so the copy must be finished before bits is read directly.
        GdiFlush();
        if (copied) {
            auto* from = static_cast<const uint8_t*>(bits);
            // The pixels are copied out because bits goes away with the bitmap.
            picture.pixels.assign(from, from + size_t(picture.stride) * picture.height);
        }
        // A bitmap must be out of its DC before it can be deleted.
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied) Fail("copying from the screen failed (error " + std::to_string(GetLastError()) + ")");
    return picture;
}

TPicture CapturePaintedWindow(HWND window) {
    HWND top = GetAncestor(window, GA_ROOT);
    if (!top) top = window;
    // Above every other window for the moment of the copy: the screen's
    // pixels are what is taken.
    TOnTop onTop(top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DeliverQueued();
    GdiFlush();
    // onTop lives until this returns, so the window stays above others during the copy.
    return CaptureWindowFromScreen(window);
}
