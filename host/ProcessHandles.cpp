#include "host/ProcessHandles.h"

#include <windows.h>

#include <vector>

// The system hands out the lowest free values, so the scan ends after a long
// run of values that name nothing: each question is a call to Wine's server.
std::set<uintptr_t> OpenHandleValues() {
    constexpr uintptr_t kStep = 4, kEmptyRun = 1024 * kStep, kEnd = 0x1000000;
    std::set<uintptr_t> values;
    DWORD flags;
    for (uintptr_t value = kStep, last = 0; value < kEnd && value - last <= kEmptyRun; value += kStep)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            values.insert(value);
            last = value;
        }
    return values;
}

// What is free is found by taking every free index, and given back.
long TlsIndexesTaken() {
    constexpr long kIndexes = TLS_MINIMUM_AVAILABLE + 1024;
    std::vector<DWORD> free;
    for (DWORD index = TlsAlloc(); index != TLS_OUT_OF_INDEXES; index = TlsAlloc()) free.push_back(index);
    for (DWORD index : free) TlsFree(index);
    return kIndexes - static_cast<long>(free.size());
}
