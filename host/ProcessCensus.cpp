/*
 * Counts what the running process holds by asking the system directly, with a separate function
 * for each kind of resource. Handles are found by trying values, TLS indexes by using up the free
 * ones, threads from a system snapshot, windows by enumeration and memory by walking the address
 * space. The calls keep no counts between them, so a growth shows only by comparing two results.
 * The thread regions from TakeThreadCensus can be passed to PrivateCommittedBytes to leave the
 * threads' own memory out.
 */
#include "host/ProcessCensus.h"

#include <windows.h>

#include <tlhelp32.h>
#include <vector>

// The system hands out the lowest free values, so the scan ends after a long
// run of values that name nothing: each question is a call to Wine's server.
std::set<uintptr_t> OpenHandleValues() {
    constexpr uintptr_t kStep = 4, kEmptyRun = 1024 * kStep, kEnd = 0x1000000;
    std::set<uintptr_t> values;
    DWORD flags;
    // Handle values are multiples of four, and the allowed gap is 1024 of them, or 0x1000. If
    // 0x100 is the last open handle, the scan tries values up to 0x1100 and stops.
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
    // The answer starts with a TCountedString and its text follows in the same buffer, so the
    // buffer needs a pointer's alignment and room for both.
    alignas(8) char answer[1024];
    // Negative status values are failures. Such handles are still counted, under "?".
    if (queryObject == nullptr || queryObject(handle, kObjectType, answer, sizeof answer, nullptr) < 0) return "?";
    const auto* text = reinterpret_cast<const TCountedString*>(answer);
    std::string narrow;
    // The length is in bytes, so "Event" has 10 and yields five characters.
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
    // 64 fixed and 1024 expansion indexes make 1088, so 1080 free ones mean 8 taken. Until they
    // are given back below, a TlsAlloc on another thread fails.
    constexpr long kIndexes = TLS_MINIMUM_AVAILABLE + 1024;
    std::vector<DWORD> free;
    for (DWORD index = TlsAlloc(); index != TLS_OUT_OF_INDEXES; index = TlsAlloc()) free.push_back(index);
    for (DWORD index : free) TlsFree(index);
    return kIndexes - static_cast<long>(free.size());
}

namespace {

using TQueryThread = LONG(NTAPI*)(HANDLE thread, int infoClass, void* info, ULONG size, ULONG* returned);
constexpr int kThreadBasicInformation = 0;
constexpr int kThreadStartAddress = 9;  // ThreadQuerySetWin32StartAddress

// Must match the layout the query fills in. Only teb is used.
struct TThreadBasics {
    LONG exitStatus;
    NT_TIB* teb;
    HANDLE process, thread;
    ULONG_PTR affinity;
    LONG priority, basePriority;
};

void Note(TThreadCensus& census, HANDLE thread, TQueryThread query, HMODULE ntdll) {
    void* start = nullptr;
    HMODULE starter = nullptr;
    query(thread, kThreadStartAddress, &start, sizeof start, nullptr);
    // The flags look the module up by an address inside it and leave its reference count alone, so
    // there is nothing to free.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(start), &starter);
    if (starter != ntdll) ++census.ownThreads;
    TThreadBasics basics{};
    if (query(thread, kThreadBasicInformation, &basics, sizeof basics, nullptr) != 0 || basics.teb == nullptr) return;
    // StackLimit lies inside the stack's reservation, and VirtualQuery gives the base of the whole
    // of it. The set keeps a base once even if threads share it.
    for (const void* at : {static_cast<const void*>(basics.teb->StackLimit), static_cast<const void*>(basics.teb)}) {
        MEMORY_BASIC_INFORMATION region{};
        if (VirtualQuery(at, &region, sizeof region) == sizeof region)
            census.threadRegions.insert(region.AllocationBase);
    }
}

struct TWindowList {
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK AddChild(HWND window, LPARAM list) {
    // EnumChildWindows already visits descendants at every depth, so recursing here would list
    // windows twice.
    reinterpret_cast<TWindowList*>(list)->windows.push_back(window);
    return TRUE;
}

void AddTree(HWND window, TWindowList& list) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Only the root's process is tested; its descendants are added without asking.
    if (process != list.process) return;
    list.windows.push_back(window);
    EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&list));
}

BOOL CALLBACK AddTopLevel(HWND window, LPARAM list) {
    AddTree(window, *reinterpret_cast<TWindowList*>(list));
    return TRUE;
}

}  // namespace

TThreadCensus TakeThreadCensus() {
    TThreadCensus census;
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const auto query =
        reinterpret_cast<TQueryThread>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationThread")));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE || query == nullptr) return census;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // The snapshot holds the threads of the whole system, whatever process is asked for.
        if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
        ++census.threads;
        HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        // A thread that cannot be opened, perhaps because it has ended since the snapshot, stays
        // in threads but adds nothing else.
        if (thread == nullptr) continue;
        Note(census, thread, query, ntdll);
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return census;
}

std::vector<HWND> WindowsOfProcess() {
    TWindowList list{GetCurrentProcessId(), {}};
    EnumWindows(AddTopLevel, reinterpret_cast<LPARAM>(&list));
    // EnumWindows leaves out message-only windows, so they are walked here, each search starting
    // after the window found before.
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;)
        AddTree(window, list);
    return list.windows;
}

uint64_t PrivateCommittedBytes(const std::set<const void*>& leftOut) {
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
        // One allocation may be split into several regions, but they share its AllocationBase, so
        // a single entry in leftOut drops them all.
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE && !leftOut.count(region.AllocationBase))
            total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        // Ends the walk if the next address wraps round at the top of the address space.
        if (next <= at) break;
        at = next;
    }
    return total;
}
