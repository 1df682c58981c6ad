// What the process holds of the system beyond its handles: its threads,
// with the stacks they run on, its windows, and its committed private memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <set>
#include <vector>

struct TThreadCensus {
    long threads = 0;
    // Threads not started by ntdll: the system's pool workers, which it ends
    // itself once they have been idle for a while, are left out.
    long ownThreads = 0;
    // Allocation bases of every thread's stack and environment block. The
    // system keeps the environment block's slot of each thread it ever ran
    // (under Wine, 64 KB a thread in a block of its own), so a pool that
    // starts and ends workers makes it grow.
    std::set<const void*> threadRegions;
};
TThreadCensus TakeThreadCensus();

// Top-level and message-only windows of every thread of the process, and
// all their descendants.
std::vector<HWND> WindowsOfProcess();

// Committed private pages, but those of the regions given (the threads' own).
uint64_t PrivateCommittedBytes(const std::set<const void*>& leftOut);
