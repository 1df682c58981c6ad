// The host's message loop: it serves the plugin's windows and timers.
#pragma once

#include <functional>

// Delivers messages for the given time, or until stop says so; then what
// is still queued (paints included), for up to kLongestDrainMs more. With 0
// seconds it only delivers what is queued. Whenever the queue runs empty,
// and at most every kIdlePeriodMs, it calls idle: the host's idle time,
// from which a host gives the plugin its IdleTick.
void PumpMessages(double seconds, const std::function<bool()>& stop,
                  const std::function<void()>& idle = nullptr);

constexpr unsigned kIdlePeriodMs = 50;
constexpr unsigned kLongestDrainMs = 1000;
