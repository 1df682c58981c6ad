#include "toolkit/ModuleEntry.h"

#include <utility>

#include "toolkit/ThreadRecord.h"

TModuleEntry::TModuleEntry() { ++ThisThread().moduleDepth; }

// The waiting work runs as one more level, so an entry it causes (a window
// of ours told of its destruction) does not start the same work again; work
// it queues in turn runs in the same pass.
TModuleEntry::~TModuleEntry() {
    TThreadRecord& thread = *ThisThreadIfAny();
    if (thread.moduleDepth > 1) {
        --thread.moduleDepth;
        return;
    }
    while (!thread.afterLeaving.empty()) {
        std::vector<std::function<void()>> due;
        due.swap(thread.afterLeaving);
        for (std::function<void()>& work : due) work();
    }
    thread.moduleDepth = 0;
    TidyThisThread();
}

void WhenOutOfModule(std::function<void()> work) {
    TThreadRecord* thread = ThisThreadIfAny();
    if (thread == nullptr || thread->moduleDepth == 0) {
        work();
        return;
    }
    thread->afterLeaving.push_back(std::move(work));
}
