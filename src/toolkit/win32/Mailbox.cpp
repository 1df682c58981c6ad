// A thread's mailbox: its work goes to the thread's hidden window, which
// runs it when the thread serves its messages.
#include "toolkit/Platform.h"
#include "toolkit/win32/ThreadWindow.h"

namespace win32 {

namespace {

class TWindowMailbox final : public platform::TMailbox {
public:
    TWindowMailbox() : window_(TThreadWindow::Enter()) {}
    // What is still posted runs first: each piece holds something that only
    // its running lets go.
    ~TWindowMailbox() override {
        window_.RunQueued(kPostedMessage);
        window_.Leave();
    }
    TWindowMailbox(const TWindowMailbox&) = delete;
    TWindowMailbox& operator=(const TWindowMailbox&) = delete;

    bool Post(platform::TPostedWork work, void* context) override {
        return window_.Post(kPostedMessage, work, context);
    }

private:
    TThreadWindow& window_;
};

}  // namespace

}  // namespace win32

namespace platform {

std::unique_ptr<TMailbox> CreateMailbox() { return std::make_unique<win32::TWindowMailbox>(); }

}  // namespace platform
