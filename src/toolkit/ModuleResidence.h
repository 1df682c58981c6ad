// The module keeps itself loaded while anything of it may still run: an
// instance not yet freed, with its windows, wakes and posted end. A host
// that frees the library right after an end (on a worker, while its
// user-interface thread is inside one of our window procedures, or blocked)
// then leaves the module in place; the module's reference on itself is
// given back once the last such thing is gone and no thread is inside the
// module, and only then can the module unload.
#pragma once

// [any thread] One more thing that needs the module loaded.
void HoldModule();
// [any thread, inside the module] One fewer; the reference goes once the
// last thread leaves the module.
void UnholdModule();

// [TModuleEntry] A thread's outermost way into the module begins or ends.
void ThreadEnteredModule() noexcept;
void ThreadLeftModule() noexcept;

// Holds the module for as long as it lives.
class TModuleHold {
public:
    TModuleHold() { HoldModule(); }
    ~TModuleHold() { UnholdModule(); }
    TModuleHold(const TModuleHold&) = delete;
    TModuleHold& operator=(const TModuleHold&) = delete;
};
