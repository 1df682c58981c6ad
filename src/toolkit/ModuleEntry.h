// How deep the calling thread is in the module's code. Every way in holds
// a TModuleEntry while it runs: the host's table entries and the window
// system's messages and wakes. A host may call back into the module, or
// end an instance, from inside any call the module makes to it; what must
// not happen while the module's frames are on the stack (freeing an object
// whose methods are still running) waits for the outermost one to end.
#pragma once

#include <functional>

#include "toolkit/ThreadRecord.h"

class TModuleEntry {
public:
    // May throw std::bad_alloc, on a thread's first entry.
    TModuleEntry() : thread_(ThisThread()) { ++thread_.moduleDepth; }
    // Every host call and message ends one, so only the outermost one with
    // work waiting, or with nothing of the thread's left to keep, leaves
    // the inline path.
    ~TModuleEntry() {
        if (thread_.moduleDepth > 1 || (thread_.afterLeaving.empty() && thread_.ticks != nullptr)) {
            --thread_.moduleDepth;
            return;
        }
        LeaveModule(thread_);
    }
    TModuleEntry(const TModuleEntry&) = delete;
    TModuleEntry& operator=(const TModuleEntry&) = delete;

private:
    // The outermost one runs the work that waited for it and tidies the thread.
    static void LeaveModule(TThreadRecord& thread);
    TThreadRecord& thread_;
};

// Runs Work once the calling thread has left the module: at the end of its
// outermost TModuleEntry, or now when it holds none. Work must not throw.
void WhenOutOfModule(std::function<void()> work);
