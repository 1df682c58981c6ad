#include "toolkit/ThreadRecord.h"

TThreadRecord& NewThreadRecord() {
    auto* record = new TThreadRecord();
    platform::SetThreadSlot(record);
    return *record;
}

// Not while the thread is inside the module: its way out tidies it.
void TidyThisThread() {
    TThreadRecord* record = ThisThreadIfAny();
    if (record == nullptr || platform::ModuleDepth() != 0) return;
    if (record->ticks != nullptr || record->frames != nullptr || record->home != nullptr || record->window != nullptr ||
        !record->afterLeaving.empty())
        return;
    delete record;
    platform::SetThreadSlot(nullptr);
}
