#include "toolkit/ModuleEntry.h"

#include <utility>

#include "toolkit/ThreadRecord.h"

// The work runs while the outermost entry still counts, so an entry it
// causes (a window of ours told of its destruction) does not start the same
// work again; work it queues in turn runs in the same pass.
void TModuleEntry::LeaveModule(TThreadRecord& thread) {
    while (!thread.afterLeaving.empty()) {
        std::vector<std::function<void()>> due;
        due.swap(thread.afterLeaving);
        for (std::function<void()>& work : due) work();
    }
    thread.moduleDepth = 0;
    if (thread.ticks == nullptr) TidyThisThread();
}

void WhenOutOfModule(std::function<void()> work) {
    TThreadRecord* thread = ThisThreadIfAny();
    if (thread == nullptr || thread->moduleDepth == 0) {
        work();
        return;
    }
    thread->afterLeaving.push_back(std::move(work));
}
