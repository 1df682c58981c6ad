#include "toolkit/ThreadRecord.h"

#include "toolkit/Platform.h"

TThreadRecord* ThisThreadIfAny() { return static_cast<TThreadRecord*>(platform::ThreadSlot()); }

TThreadRecord& ThisThread() {
    TThreadRecord* record = ThisThreadIfAny();
    if (record == nullptr) {
        record = new TThreadRecord();
        platform::SetThreadSlot(record);
    }
    return *record;
}

void TidyThisThread() {
    TThreadRecord* record = ThisThreadIfAny();
    if (record == nullptr || record->ticks != nullptr || record->moduleDepth != 0 || !record->afterLeaving.empty())
        return;
    delete record;
    platform::SetThreadSlot(nullptr);
}
