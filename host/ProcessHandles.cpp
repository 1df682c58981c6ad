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

namespace {

// The type of a handle's object, as the system's object manager names it
// (the layout of its answer, declared here for the one query used).
struct TCountedString {
    USHORT length;  // in bytes
    USHORT maximumLength;
    const wchar_t* buffer;
};
constexpr int kObjectType = 2;
using TQueryObject = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);

std::string ObjectType(HANDLE handle) {
    static const auto queryObject = reinterpret_cast<TQueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    alignas(8) char answer[1024];
    if (queryObject == nullptr || queryObject(handle, kObjectType, answer, sizeof answer, nullptr) < 0) return "?";
    const auto* text = reinterpret_cast<const TCountedString*>(answer);
    std::string narrow;
    for (USHORT i = 0; i < text->length / sizeof(wchar_t); ++i)
        narrow += text->buffer[i] < 0x80 ? static_cast<char>(text->buffer[i]) : '?';
    return narrow;
}

}  // namespace

std::map<std::string, long> OpenHandlesByType() {
    std::map<std::string, long> types;
    for (uintptr_t value : OpenHandleValues()) ++types[ObjectType(reinterpret_cast<HANDLE>(value))];
    return types;
}

// What is free is found by taking every free index, and given back.
long TlsIndexesTaken() {
    constexpr long kIndexes = TLS_MINIMUM_AVAILABLE + 1024;
    std::vector<DWORD> free;
    for (DWORD index = TlsAlloc(); index != TLS_OUT_OF_INDEXES; index = TlsAlloc()) free.push_back(index);
    for (DWORD index : free) TlsFree(index);
    return kIndexes - static_cast<long>(free.size());
}
