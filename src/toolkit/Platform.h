// What the toolkit asks of the window system. toolkit/win32 implements it
// with real windows; toolkit/headless with none, driven by tests.
#pragma once

#include <cstdint>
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

// One pointer per thread for the toolkit (its thread record). Not a C++
// thread-local variable: the Windows run-time takes a key and two handles
// for those per load of the module and never gives them back.
void* ThreadSlot();
void SetThreadSlot(void* value);

// How many of the module's ways in are open on the calling thread: a slot
// of its own, so that counting one never allocates.
int ModuleDepth();
void SetModuleDepth(int depth);

// The module's reference on itself (on Windows, one more on the loader's
// count), so that a host's FreeLibrary leaves it loaded while anything of it
// may still run. It is given back by a call that does not return into the
// module, which the last reference may unload.
void TakeModuleReference();
void GiveBackModuleReference();

// A thread's mailbox: work posted to it, from any thread, runs on the thread
// that made it when that thread serves its messages, as a way into the
// module. Posting never waits for that thread and allocates nothing.
using TPostedWork = void (*)(void* context);
class TMailbox {
public:
    virtual ~TMailbox() = default;  // on its thread; what is still posted is dropped
    // False when the thread takes no more (its window is gone).
    virtual bool Post(TPostedWork work, void* context) = 0;
};
// The calling thread's; may throw EOutOfResources.
std::unique_ptr<TMailbox> CreateMailbox();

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
