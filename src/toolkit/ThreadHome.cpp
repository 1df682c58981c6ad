#include "toolkit/ThreadHome.h"

#include "toolkit/Lock.h"
#include "toolkit/ThreadRecord.h"

THome& THome::Enter() {
    TThreadRecord& thread = ThisThread();
    if (thread.home == nullptr) {
        try {
            thread.home = new THome(platform::CreateMailbox());
        } catch (...) {
            TidyThisThread();
            throw;
        }
    }
    auto* home = static_cast<THome*>(thread.home);
    const THold hold(ModuleLock);
    ++home->users_;
    return *home;
}

void THome::Leave() {
    {
        const THold hold(ModuleLock);
        if (--users_ > 0) return;
        gone_ = true;
    }
    ThisThread().home = nullptr;
    delete this;  // runs what is still posted, on this thread
    TidyThisThread();
}

bool THome::IsThisThread() const {
    const TThreadRecord* thread = ThisThreadIfAny();
    return thread != nullptr && thread->home == this;
}

// Under the lock, so that no post comes after the home has gone.
bool THome::Post(platform::TPostedWork work, void* context) {
    const THold hold(ModuleLock);
    return !gone_ && mailbox_->Post(work, context);
}
