#include "toolkit/ModuleResidence.h"

#include <atomic>

#include "toolkit/Lock.h"
#include "toolkit/Platform.h"

namespace {

// Guarded by the module lock.
int holders = 0;
bool referenceHeld = false;
// Threads inside the module, and whether the reference waits for them to
// leave; atomics, so that a way in takes no lock.
std::atomic<int> threadsInside{0};
std::atomic<bool> referenceDue{false};

// Whether the reference is the caller's to give back now.
bool TakeDueReference() {
    const THold hold(ModuleLock);
    if (holders != 0 || !referenceHeld || threadsInside.load() != 0) return false;
    referenceHeld = false;
    referenceDue = false;
    return true;
}

}  // namespace

void HoldModule() {
    bool take = false;
    {
        const THold hold(ModuleLock);
        ++holders;
        referenceDue = false;
        if (!referenceHeld) take = referenceHeld = true;
    }
    if (take) platform::TakeModuleReference();
}

void UnholdModule() {
    const THold hold(ModuleLock);
    if (--holders == 0 && referenceHeld) referenceDue = true;
}

void ThreadEnteredModule() noexcept { ++threadsInside; }

void ThreadLeftModule() noexcept {
    if (--threadsInside == 0 && referenceDue.load() && TakeDueReference()) platform::GiveBackModuleReference();
}
