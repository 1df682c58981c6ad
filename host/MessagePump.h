// The host's message loop: it serves the plugin's windows and timers.
#pragma once

#include <functional>

// Delivers messages for the given time, or until stop says so. With 0
// seconds it delivers what is already queued, paints included.
void PumpMessages(double seconds, const std::function<bool()>& stop);
