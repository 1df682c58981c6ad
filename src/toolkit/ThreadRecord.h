// What the toolkit keeps for one thread, in the platform's one slot of the
// thread while any part of it is in use.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/Platform.h"

struct TThreadRecord {
    void* ticks = nullptr;  // the tick source's share
    int moduleDepth = 0;    // ways into the module open on the thread
    std::vector<std::function<void()>> afterLeaving;
};

// The calling thread's record, or null when it has none.
inline TThreadRecord* ThisThreadIfAny() { return static_cast<TThreadRecord*>(platform::ThreadSlot()); }
// Makes the calling thread's record, which it has none of.
TThreadRecord& NewThreadRecord();
// The calling thread's record, made on first use.
inline TThreadRecord& ThisThread() {
    TThreadRecord* record = ThisThreadIfAny();
    return record != nullptr ? *record : NewThreadRecord();
}
// Frees the calling thread's record once nothing of it is in use.
void TidyThisThread();
