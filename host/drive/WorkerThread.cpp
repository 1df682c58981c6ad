/*
 * Runs the work on a new thread and carries an exception back through a record on the caller's
 * stack, which the wait keeps alive until the thread is done.
 */
#include "host/drive/WorkerThread.h"

#include <windows.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

struct TWork {
    const std::function<void()>& work;
    std::exception_ptr failure;
};

DWORD WINAPI RunWork(void* data) {
    auto* work = static_cast<TWork*>(data);
    try {
        // An exception leaving a thread procedure would end the process, so whatever is thrown is
        // stored.
        work->work();
    } catch (...) {
        work->failure = std::current_exception();
    }
    return 0;
}

}  // namespace

void RunOnWorkerThread(const std::function<void()>& work) {
    TWork run{work, nullptr};
    HANDLE thread = CreateThread(nullptr, 0, RunWork, &run, 0, nullptr);
    if (thread == nullptr)
        throw std::runtime_error("cannot start a worker thread (error " + std::to_string(GetLastError()) + ")");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    if (run.failure) std::rethrow_exception(run.failure);
}
