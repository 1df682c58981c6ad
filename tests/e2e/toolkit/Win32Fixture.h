// Real windows for the toolkit's Windows platform: a host window, a form
// made in code with an image, labels, a track bar and a scroll bar, and
// helpers to read back what was painted; the host side's driving library
// pumps the messages and posts the input.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "toolkit/Form.h"
#include "toolkit/Graphics.h"
#include "toolkit/Resources.h"
#include "toolkit/StdCtrls.h"

// The tests' own pictures, a 24-bit and an 8-bit one, embedded by the build.
TResourceTable FixturePictures();

namespace e2e {

inline HWND Hwnd(TWindowHandle handle) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)); }
inline TWindowHandle HandleOf(HWND hwnd) { return static_cast<TWindowHandle>(reinterpret_cast<uintptr_t>(hwnd)); }

inline COLORREF Rgb(TColor color) { return static_cast<COLORREF>(color); }

// A visible top-level window standing in for the host's.
HWND MakeHostWindow(DWORD exStyle = 0);

// What a window shows at a client point, read from the window's surface.
COLORREF PixelAt(HWND window, int x, int y);
// The colour of a picture's pixel, top-down coordinates.
COLORREF PicturePixel(const TPicture& picture, int x, int y);

// What the controls told their handlers, in order.
class TLog : public TObject {
public:
    std::vector<std::string> Entries;
    void MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void Click(TObject* sender);
    void Change(TObject* sender);
    void Throw(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
};

constexpr TColor kFormColor = 0x00402010;
constexpr TColor kTextColor = 0x0000FFFF;

// The form under test and its controls, all owned by the form; its pictures
// come from FixturePictures.
struct TTestForm {
    explicit TTestForm(TLog& log);
    TForm Form{nullptr};
    TImage* Square;  // larger than its picture
    TImage* Cover;   // hidden, above Square
    TImage* Stop;    // an 8-bit picture
    TLabel* Caption;
    TLabel* Overlay;  // transparent, over Stop
    TTrackBar* Bar;
    TScrollBar* Scroll;
    HWND Window() { return Hwnd(Form.Handle()); }
};

// A test with a host window on screen and the form inside it.
class FormInHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND host_ = nullptr;
    TLog log_;
    std::unique_ptr<TTestForm> form_;
};

}  // namespace e2e
