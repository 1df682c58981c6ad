// Threads of the host's own for the checks that meet the module on more than
// one thread, and the hidden windows of the module a thread keeps.
#pragma once

#include <windows.h>

#include <cstring>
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

// The module's hidden windows of a thread (its wakes and posted work reach
// it there), or of all threads when Thread is 0: message-only windows of a
// class of the module's, whose names all begin so.
inline int HiddenWindowsOf(DWORD thread) {
    int count = 0;
    for (HWND w = nullptr; (w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr;) {
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        DWORD process = 0;
        const DWORD owner = GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId() && std::strncmp(name, "Kestro", 6) == 0 && (thread == 0 || owner == thread))
            ++count;
    }
    return count;
}
