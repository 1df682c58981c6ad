// Locks of the module's own: one word each, nothing of the system's kept
// (no handle, nothing per load), not recursive.
#pragma once

class TLock {
public:
    constexpr TLock() = default;
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;
    void Acquire() noexcept;
    void Release() noexcept;

private:
    void* word_ = nullptr;
};

class THold {
public:
    explicit THold(TLock& lock) noexcept : lock_(lock) { lock_.Acquire(); }
    ~THold() { lock_.Release(); }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

private:
    TLock& lock_;
};

// The module lock: the one guard of what the module's threads share, named
// at each structure it guards. It is held for a few instructions at a time,
// never nested, and never across a call to the host, a window system call
// that may wait for another thread, or a cross-thread message, so no thread
// waits on it for long and no order of locks can deadlock.
extern constinit TLock ModuleLock;
