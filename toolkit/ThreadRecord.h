// What the toolkit keeps for one thread, in the platform's one slot of the
// thread while any part of it is in use.
#pragma once

#include <functional>
#include <vector>

struct TThreadRecord {
    void* ticks = nullptr;  // the tick source's share
    int moduleDepth = 0;    // ways into the module open on the thread
    std::vector<std::function<void()>> afterLeaving;
};

// The calling thread's record, made on first use.
TThreadRecord& ThisThread();
// The calling thread's record, or null when it has none.
TThreadRecord* ThisThreadIfAny();
// Frees the calling thread's record once nothing of it is in use.
void TidyThisThread();
