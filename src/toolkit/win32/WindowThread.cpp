// Work for a window of another thread goes to that thread as a posted
// message, and the caller waits a while for it to run there. A thread that
// does not serve its messages meanwhile (a host's user-interface thread
// blocked on the calling one) runs it when it serves them again.
#include <functional>
#include <memory>

#include "toolkit/Platform.h"
#include "toolkit/win32/PeerWindow.h"
#include "toolkit/win32/Win32.h"

namespace win32 {

namespace {

constexpr DWORD kPatienceMs = 500;

// Shared by the caller, who may stop waiting, and the message, which runs it.
class TWindowThreadJob {
public:
    explicit TWindowThreadJob(std::function<void()> work)
        : work_(std::move(work)), ran_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~TWindowThreadJob() {
        if (ran_ != nullptr) CloseHandle(ran_);
    }
    TWindowThreadJob(const TWindowThreadJob&) = delete;
    TWindowThreadJob& operator=(const TWindowThreadJob&) = delete;

    void Run() {
        work_();
        if (ran_ != nullptr) SetEvent(ran_);
    }
    void AwaitRun() const {
        if (ran_ != nullptr) WaitForSingleObject(ran_, kPatienceMs);
    }

private:
    std::function<void()> work_;
    HANDLE ran_;
};

using TJobMessage = std::shared_ptr<TWindowThreadJob>;

}  // namespace

void RunWindowThreadJob(LPARAM message) {
    const std::unique_ptr<TJobMessage> job(reinterpret_cast<TJobMessage*>(message));
    (*job)->Run();
}

}  // namespace win32

namespace platform {

bool IsAnotherThreadsWindow(TWindowHandle window) {
    const HWND hwnd = win32::ToHwnd(window);
    return window != 0 && win32::TPeerWindow::FromWindow(hwnd) != nullptr &&
           GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId();
}

bool RunOnThreadOf(TWindowHandle window, std::function<void()> work) {
    if (!IsAnotherThreadsWindow(window)) return false;
    const HWND hwnd = win32::ToHwnd(window);
    auto job = std::make_shared<win32::TWindowThreadJob>(std::move(work));
    auto message = std::make_unique<win32::TJobMessage>(job);
    if (!PostMessageA(hwnd, win32::kRunOnWindowThread, 0, reinterpret_cast<LPARAM>(message.get()))) return false;
    message.release();  // the window's thread deletes it
    job->AwaitRun();
    return true;
}

}  // namespace platform
