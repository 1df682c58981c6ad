// The thread that an instance's editor lives on, as a place to send work:
// the editor's windows and timers can be changed and ended only there. Work
// posted to it runs there when the thread serves its messages. A home lasts
// while anything uses it and goes, with its mailbox, on its own thread;
// what is still posted to it then runs first.
#pragma once

#include <memory>

#include "toolkit/Platform.h"

class THome {
public:
    // [its thread] The calling thread's, made on first use, with one more
    // user. May throw EOutOfResources.
    static THome& Enter();
    // [its thread] One user fewer; the last takes the home away.
    void Leave();
    // Whether the calling thread is the home's.
    bool IsThisThread() const;
    // [any thread] Never waits for the home's thread; false when it takes no
    // more, the work then not run.
    bool Post(platform::TPostedWork work, void* context);

private:
    explicit THome(std::unique_ptr<platform::TMailbox> mailbox) : mailbox_(std::move(mailbox)) {}
    std::unique_ptr<platform::TMailbox> mailbox_;
    int users_ = 0;      // guarded by the module lock
    bool gone_ = false;  // guarded by the module lock
};
