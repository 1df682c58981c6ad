#include "toolkit/ModuleEntry.h"

#include <utility>

#include "toolkit/ModuleResidence.h"
#include "toolkit/ThreadRecord.h"

void TModuleEntry::ThreadEntered() noexcept { ThreadEnteredModule(); }

// The work runs while the outermost entry still counts, so an entry it
// causes (a window of ours told of its destruction) does not start the same
// work again; work it queues in turn runs in the same pass.
void TModuleEntry::LeaveModule() noexcept {
    TThreadRecord* thread = ThisThreadIfAny();
    while (thread != nullptr && !thread->afterLeaving.empty()) {
        std::vector<std::function<void()>> due;
        due.swap(thread->afterLeaving);
        for (std::function<void()>& work : due) work();
    }
    platform::SetModuleDepth(0);
    TidyThisThread();
    ThreadLeftModule();
}

void WhenOutOfModule(std::function<void()> work) {
    if (platform::ModuleDepth() == 0) {
        work();
        return;
    }
    ThisThread().afterLeaving.push_back(std::move(work));
}
