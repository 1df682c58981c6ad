// How deep the calling thread is in the module's code. Every way in holds
// a TModuleEntry while it runs: the host's table entries and the window
// system's messages and wakes. A host may call back into the module, or
// end an instance, from inside any call the module makes to it; what must
// not happen while the module's frames are on the stack (freeing an object
// whose methods are still running) waits for the outermost one to end.
#pragma once

#include <functional>

struct TThreadRecord;

class TModuleEntry {
public:
    TModuleEntry();  // may throw std::bad_alloc, on a thread's first entry
    // The outermost one runs the work that waited for it.
    ~TModuleEntry();
    TModuleEntry(const TModuleEntry&) = delete;
    TModuleEntry& operator=(const TModuleEntry&) = delete;

private:
    TThreadRecord& thread_;
};

// Runs Work once the calling thread has left the module: at the end of its
// outermost TModuleEntry, or now when it holds none. Work must not throw.
void WhenOutOfModule(std::function<void()> work);
