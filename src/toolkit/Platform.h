// What the toolkit asks of the window system. toolkit/win32 implements it
// with real windows; toolkit/headless with none, driven by tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "toolkit/Clock.h"
#include "toolkit/Types.h"

class TWinControl;
class TMenuItem;

namespace platform {

// The native window of one windowed control. It mirrors the control's model
// and reports input back to it; the control owns it.
class TWindowPeer {
public:
    virtual ~TWindowPeer() = default;
    virtual TWindowHandle Handle() const = 0;
    // Brings the native window in line with the control's model state.
    virtual void Sync() = 0;
    // Moves the window under another parent window, which is a window, or
    // under none. False when the system refuses that parent: the window
    // stays where it was.
    virtual bool SetParentWindow(TWindowHandle parent) = 0;
    // Repaints the given client area (forms).
    virtual void Invalidate(const TRect& area) = 0;
};

// Makes the native window of Control under Parent (0: none).
std::unique_ptr<TWindowPeer> CreatePeer(TWinControl& Control, TWindowHandle Parent);

bool IsWindow(TWindowHandle window);
// A window of ours can be changed or ended only on the thread that made it.
// When Window is a window of ours of another thread, runs Work there, as a
// message to it, and answers true: once Work has run, or once the thread has
// left the message unserved for a while (Work then runs when it is served).
// Answers false, without running Work, for a window of the calling thread
// or none.
bool RunOnThreadOf(TWindowHandle window, std::function<void()> work);
// Whether Window is a window of ours that another thread made.
bool IsAnotherThreadsWindow(TWindowHandle window);
TPoint GetCursorPos();
// The window that holds the mouse capture on this thread, or 0.
TWindowHandle GetCaptureWindow();
void SetCaptureWindow(TWindowHandle window);
void ReleaseCaptureWindow();
// The innermost window under a screen point, or 0.
TWindowHandle WindowFromPoint(TPoint screen);
TPoint ScreenToClient(TWindowHandle window, TPoint screen);

// The size of a text in a font.
TSize MeasureText(const TFont& font, const std::string& text);

// Shows Items as a popup menu at a screen point and waits for the choice:
// the chosen item, or null when the menu was dismissed.
TMenuItem* TrackPopupMenu(TMenuItem& Items, TPoint screen, TWindowHandle owner);

// One pointer per thread for the toolkit (its tick state). Not a C++
// thread-local variable: the Windows run-time takes a key and two handles
// for those per load of the module and never gives them back.
void* ThreadSlot();
void SetThreadSlot(void* value);

// A line for a debugger's or a debug viewer's eyes (a debug build's reports).
void DebugOutput(const char* text);

// Tick delivery for the timers of the calling thread.
// The toolkit's wake-up: the platform calls OnWake on this thread once, as
// soon after DueMicros (of NowMicros' clock) as it can; a later WakeAt moves
// the one wake. WakeAt may throw EOutOfResources.
class TTickWaker {
public:
    virtual ~TTickWaker() = default;
    virtual void WakeAt(int64_t dueMicros) = 0;
    virtual void Disarm() = 0;
};
using TWakeCallback = void (*)(void* context);
std::unique_ptr<TTickWaker> CreateTickWaker(TWakeCallback onWake, void* context);

}  // namespace platform
