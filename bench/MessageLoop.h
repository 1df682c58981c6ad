// The bench's thread serves its windows the way a host's UI thread does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

// Runs before each dispatch.
using TMessageSeen = std::function<void(const MSG&)>;

// Dispatches what is queued now, paints included.
void DeliverQueued(const TMessageSeen& seen = {});

// A GetMessage loop for the given time. The deadline is a one-shot thread
// timer, so the loop wakes for nothing else. Returns the time spent in
// dispatching, in microseconds.
int64_t RunMessageLoop(double seconds, const TMessageSeen& seen = {});
