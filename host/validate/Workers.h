// Threads of the host's own for the checks that meet the module on more than
// one thread, and the tick-source windows a thread keeps.
#pragma once

#include <windows.h>

#include <functional>

#include "host/drive/MessagePump.h"

// Runs Work on a thread of its own; the caller serves its messages while it
// waits, or blocks as a busy user-interface thread does.
class TWorker {
public:
    explicit TWorker(std::function<void()> work) : work_(std::move(work)) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, &id_);
    }
    // Waits for the thread: its work refers to the caller's frame.
    ~TWorker() {
        if (thread_ == nullptr) return;
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    bool Started() const { return thread_ != nullptr; }
    DWORD Id() const { return id_; }
    HANDLE Handle() const { return thread_; }
    void WaitServing() const { DeliverUntilSignalled(thread_); }
    void WaitBlocked() const { WaitForSingleObject(thread_, INFINITE); }
    // Blocks for at most Milliseconds; whether the thread ended meanwhile.
    bool EndsWithin(DWORD milliseconds) const { return WaitForSingleObject(thread_, milliseconds) == WAIT_OBJECT_0; }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<TWorker*>(self)->work_();
        return 0;
    }
    std::function<void()> work_;
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
};

inline constexpr const char* kTickWindowClass = "KestroTickWaker";

// The tick-source windows of a thread, or of all threads when Thread is 0.
inline int TickWindowsOf(DWORD thread) {
    int count = 0;
    for (HWND w = nullptr; (w = FindWindowExA(HWND_MESSAGE, w, kTickWindowClass, nullptr)) != nullptr;)
        if (thread == 0 || GetWindowThreadProcessId(w, nullptr) == thread) ++count;
    return count;
}
