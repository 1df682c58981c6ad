// What a process holds of the system, counted from inside it: its kernel
// handles and TLS indexes, its threads with the stacks they run on, its
// windows, and its committed private memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Handles: Wine keeps no handle count, so every handle value is asked for.

// The handle values that name an object.
std::set<uintptr_t> OpenHandleValues();
// How many of them name an object of each type ("Event", "Thread", ...).
std::map<std::string, long> OpenHandlesByType();
// TLS indexes taken, of the process's fixed and expansion ones.
long TlsIndexesTaken();

// Beyond its handles: threads, windows, memory.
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
