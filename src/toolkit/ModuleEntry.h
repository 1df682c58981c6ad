// How deep the calling thread is in the module's code. Every way in holds
// a TModuleEntry while it runs: the host's table entries and the window
// system's messages, wakes and posted work. A host may call back into the
// module, or end an instance, from inside any call the module makes to it;
// what must not happen while the module's frames are on the stack (freeing
// an object whose methods are still running) waits for the outermost one
// to end. Counting a way in allocates nothing and takes no lock.
#pragma once

#include <functional>

#include "toolkit/Platform.h"

class TModuleEntry {
public:
    TModuleEntry() noexcept : outer_(platform::ModuleDepth()) {
        platform::SetModuleDepth(outer_ + 1);
        if (outer_ == 0) ThreadEntered();
    }
    ~TModuleEntry() {
        if (outer_ > 0) platform::SetModuleDepth(outer_);
        else LeaveModule();
    }
    TModuleEntry(const TModuleEntry&) = delete;
    TModuleEntry& operator=(const TModuleEntry&) = delete;

private:
    static void ThreadEntered() noexcept;
    // The outermost one runs the work that waited for it.
    static void LeaveModule() noexcept;
    int outer_;
};

// Runs Work once the calling thread has left the module: at the end of its
// outermost TModuleEntry, or now when it holds none. Work must not throw.
void WhenOutOfModule(std::function<void()> work);
