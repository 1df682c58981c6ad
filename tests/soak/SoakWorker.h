// The soak's second thread, as a host's automation or scanning thread: it
// runs the calls it is given, one at a time, while the main thread waits.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TSoakWorker {
public:
    TSoakWorker() : thread_([this] { Serve(); }) {}
    ~TSoakWorker() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    TSoakWorker(const TSoakWorker&) = delete;
    TSoakWorker& operator=(const TSoakWorker&) = delete;

    // Runs Work on the worker and waits for it to end.
    void Run(std::function<void()> work) {
        std::unique_lock<std::mutex> lock(mutex_);
        work_ = std::move(work);
        changed_.notify_all();
        changed_.wait(lock, [&] { return !work_; });
    }

private:
    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || work_; });
            if (stopping_) return;
            work_();
            work_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> work_;  // guarded by mutex_
    bool stopping_ = false;       // guarded by mutex_
    std::thread thread_;
};
