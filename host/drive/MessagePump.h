// The host's message loop: it serves the plugin's windows and timers on the
// calling thread, the way a host's user-interface thread does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

// Delivers messages for the given time, or until stop says so; then what
// is still queued (paints included), for up to kLongestDrainMs more. With 0
// seconds it only delivers what is queued. Whenever the queue runs empty,
// and at most every kIdlePeriodMs, it calls idle: the host's idle time,
// from which a host gives the plugin its IdleTick.
void PumpMessages(double seconds, const std::function<bool()>& stop = nullptr,
                  const std::function<void()>& idle = nullptr);

constexpr unsigned kIdlePeriodMs = 50;
constexpr unsigned kLongestDrainMs = 1000;

// What is queued now, paints included; everything that comes for a while.
void DeliverQueued();
void DeliverFor(int milliseconds);
// Everything that comes until the object is signalled (a thread that ends).
void DeliverUntilSignalled(HANDLE object);

// Delivers until all that was posted so far, and what it set off, has been
// handled, also by a control's own loop (a drag, a menu). Throws
// TCommandError(ExitFailure) when that takes longer than kLongestSettleMs.
void Settle();
constexpr unsigned kLongestSettleMs = 10000;

// Runs before each dispatch of RunMessageLoop.
using TMessageSeen = std::function<void(const MSG&)>;

// A GetMessage loop for the given time, as a host's main loop runs. The
// deadline is a one-shot thread timer, so the loop wakes for nothing else.
// Returns the time spent in dispatching, in microseconds.
int64_t RunMessageLoop(double seconds, const TMessageSeen& seen = {});
