// A piece of work run on a thread of its own, the way a host scans or loads
// plugins off its user-interface thread: the caller waits until the thread
// has ended, and what the work threw is thrown again in the caller.
#pragma once

#include <functional>

void RunOnWorkerThread(const std::function<void()>& work);
