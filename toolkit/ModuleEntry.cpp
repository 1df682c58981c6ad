#include "toolkit/ModuleEntry.h"

#include <utility>

#include "toolkit/ThreadRecord.h"

namespace {

// Runs while the outermost entry still counts, so an entry it causes (a
// window of ours told of its destruction) does not start the same work
// again; work it queues in turn runs in the same pass. Kept apart from the
// entry's end, which runs for every host call and message.
[[gnu::noinline]] void RunWhatWaited(TThreadRecord& thread) {
    while (!thread.afterLeaving.empty()) {
        std::vector<std::function<void()>> due;
        due.swap(thread.afterLeaving);
        for (std::function<void()>& work : due) work();
    }
}

}  // namespace

TModuleEntry::TModuleEntry() : thread_(ThisThread()) { ++thread_.moduleDepth; }

TModuleEntry::~TModuleEntry() {
    if (thread_.moduleDepth > 1) {
        --thread_.moduleDepth;
        return;
    }
    if (!thread_.afterLeaving.empty()) RunWhatWaited(thread_);
    thread_.moduleDepth = 0;
    if (thread_.ticks == nullptr) TidyThisThread();
}

void WhenOutOfModule(std::function<void()> work) {
    TThreadRecord* thread = ThisThreadIfAny();
    if (thread == nullptr || thread->moduleDepth == 0) {
        work();
        return;
    }
    thread->afterLeaving.push_back(std::move(work));
}
