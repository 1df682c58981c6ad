// What the toolkit keeps for one thread, in the platform's one slot of the
// thread while any part of it is in use. Only the thread itself reads or
// writes its record.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/Platform.h"

struct TThreadRecord {
    void* ticks = nullptr;  // the tick source's share
    void* frames = nullptr;  // the platform's bars shown by the frame pass
    void* home = nullptr;    // the thread's home for instances (THome)
    void* window = nullptr;  // the platform's hidden window of the thread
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
