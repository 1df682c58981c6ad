// The headless platform's controls for tests: a simulated window system,
// pointer, capture, popup menus and a clock that advances only when told.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Menus.h"
#include "toolkit/Types.h"

namespace headless {

// A window of the host's, placed at a screen point; 0 is never a window.
TWindowHandle CreateHostWindow(TPoint screenOrigin = {});
// Destroys it and every window of ours inside it, as the window system would.
void DestroyHostWindow(TWindowHandle window);

// Whether a native window of ours exists and is shown (it and its parents).
bool IsWindowShown(TWindowHandle window);
TWindowHandle ParentOf(TWindowHandle window);
int LiveWindowCount();

// Runs Message as the window system runs a message to a window of ours: as
// one way into the module, whose end runs what waited for it.
void Deliver(const std::function<void()>& message);

// Runs the work posted to the calling thread's mailbox, as that thread
// serving its messages would.
void ServePosted();

// The lines the module wrote to the debug output since the last call.
std::vector<std::string> TakeDebugOutput();

void SetCursorPos(TPoint screen);
// Places the mouse capture in a window, as the window system would for a
// native control the user drags.
void SetCapture(TWindowHandle window);

// Answers the next popup menus: given the items, returns the chosen one or null.
void SetPopupChooser(std::function<TMenuItem*(TMenuItem& items)> chooser);
int PopupCount();

// Advances the clock by whole milliseconds, waking the tick source each one.
void AdvanceMilliseconds(int milliseconds);
// The thread was busy: the clock moves on by whole milliseconds and the tick
// source wakes once, at the end.
void AdvanceMillisecondsInOneWake(int milliseconds);
// How the modelled platform wakes a tick source: at the due time itself, or
// (gridMicros above 0) only on a grid of the clock, at the first point no
// earlier than the due time, as a timer that fires on the system's clock
// tick does; then up to jitterMicros later, at random.
struct TWakeModel {
    int64_t gridMicros = 0;
    int64_t jitterMicros = 0;
};
void SetWakeModel(const TWakeModel& model);
// Advances the clock, waking the tick source at each of its modelled wakes
// on the way, with the clock at the wake's time.
void AdvanceMicroseconds(int64_t micros);
bool TickWakerArmed();
int TickWakerCount();
// Wakes the tick sources got since Reset.
int WakeCount();
// While false, arming a tick source fails as if the system had no timer left.
void SetTimersAvailable(bool available);
// While false, no tick source can be made, as if its window could not be.
void SetTickWindowsAvailable(bool available);

// Back to a fresh state between tests.
void Reset();

}  // namespace headless
