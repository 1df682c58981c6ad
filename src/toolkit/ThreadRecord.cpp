#include "toolkit/ThreadRecord.h"

TThreadRecord& NewThreadRecord() {
    auto* record = new TThreadRecord();
    platform::SetThreadSlot(record);
    return *record;
}

void TidyThisThread() {
    TThreadRecord* record = ThisThreadIfAny();
    if (record == nullptr || record->ticks != nullptr || record->moduleDepth != 0 || !record->afterLeaving.empty())
        return;
    delete record;
    platform::SetThreadSlot(nullptr);
}
