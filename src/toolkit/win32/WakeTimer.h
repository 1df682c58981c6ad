// The platform timer behind the tick source's wakes: its callback runs on a
// thread of the system's pool, once per Set.
#pragma once

#include <cstdint>
#include <memory>

namespace win32 {

using TWakeTimerFired = void (*)(void* context);

class TWakeTimer {
public:
    // Ends it; a callback under way ends first.
    virtual ~TWakeTimer() = default;
    // One callback waitMicros from now; a later Set moves it.
    virtual void Set(int64_t waitMicros) = 0;
    // No callback until the next Set; one under way may still come.
    virtual void Cancel() = 0;
};
using TWakeTimerMaker = std::unique_ptr<TWakeTimer> (*)(TWakeTimerFired fired, void* context);

// A high-resolution waitable timer, which keeps its time whatever the
// system's timer resolution; null where the system has none (before
// Windows 10 version 1803) or no timer is left.
std::unique_ptr<TWakeTimer> MakeHighResolutionWakeTimer(TWakeTimerFired fired, void* context);
// Whether the system has them, and says so: it checks the flags it is given.
bool HasHighResolutionTimers();
// A pool timer, which fires on the system's clock tick: while it is set
// (from a Set to a Cancel) the process asks for the finest timer
// resolution. Null when no timer is left.
std::unique_ptr<TWakeTimer> MakeResolutionWakeTimer(TWakeTimerFired fired, void* context);
// Loads what asking for a timer resolution takes, once.
void LoadTimerResolution();

// The kind for this system, chosen once, at the first waker (never under the
// loader lock), and made ready there rather than in a start click.
TWakeTimerMaker ChosenWakeTimer();

}  // namespace win32
