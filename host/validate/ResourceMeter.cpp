#include "host/validate/ResourceMeter.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>

namespace {

// What a round may leave behind without being counted as a leak: caches
// of the system that fill on first use, a heap that keeps a free block.
constexpr long kGdiTolerance = 2;
constexpr long kUserTolerance = 2;
constexpr uint64_t kHeapTolerance = 64 * 1024;
constexpr uint64_t kPrivateTolerance = 1024 * 1024;
constexpr long kThreadTolerance = 0;

constexpr unsigned kHandleSpace = 0x10000;
// USER handles are even and start here.
constexpr unsigned kFirstUserHandle = 0x20;

// A GDI handle whose upper half is 0 names the table slot whatever its
// generation, so every slot can be asked for what it holds.
long GdiObjectsInTable() {
    long count = 0;
    for (unsigned slot = 1; slot < kHandleSpace; ++slot)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(uintptr_t(slot))) != 0) ++count;
    return count;
}

struct TWindowCount {
    DWORD process;
    long count = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM data) {
    ++reinterpret_cast<TWindowCount*>(data)->count;
    return TRUE;
}

void CountIfOurs(HWND window, TWindowCount& windows) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != windows.process) return;
    ++windows.count;
    EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&windows));
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM data) {
    CountIfOurs(window, *reinterpret_cast<TWindowCount*>(data));
    return TRUE;
}

// Windows of the process, message-only ones included, and its menus.
long UserObjectsCounted() {
    TWindowCount windows{GetCurrentProcessId()};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;)
        CountIfOurs(window, windows);
    long menus = 0;
    for (unsigned handle = kFirstUserHandle; handle < kHandleSpace; handle += 2)
        if (IsMenu(reinterpret_cast<HMENU>(uintptr_t(handle)))) ++menus;
    return windows.count + menus;
}

uint64_t PrivateCommittedBytes() {
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

uint64_t HeapBytesInUse() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    uint64_t total = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

long ThreadsOfProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    long count = 0;
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    for (BOOL more = Thread32First(snapshot, &thread); more; more = Thread32Next(snapshot, &thread))
        if (thread.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

std::string Kib(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f KiB", double(bytes) / 1024);
    return text;
}

}  // namespace

TResourceMeter::TResourceMeter()
    : systemCountsGdi_(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) != 0),
      systemCountsUser_(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS) != 0) {}

TResourceCounts TResourceMeter::Count() const {
    TResourceCounts counts;
    counts.gdiObjects = systemCountsGdi_ ? long(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
                                         : GdiObjectsInTable();
    counts.userObjects = systemCountsUser_ ? long(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS))
                                           : UserObjectsCounted();
    counts.privateBytes = PrivateCommittedBytes();
    counts.heapBytes = HeapBytesInUse();
    counts.threads = ThreadsOfProcess();
    return counts;
}

void TResourceMeter::CheckNoGrowth(TCheckReport& report, const TResourceCounts& before,
                                   const TResourceCounts& after, int rounds) const {
    const std::string over = " after " + std::to_string(rounds) + " more round" + (rounds == 1 ? "" : "s");
    auto check = [&](const std::string& what, const std::string& how, uint64_t was, uint64_t is, uint64_t tolerance,
                     auto show) {
        report.Info(what + " " + show(was) + " before, " + show(is) + over + " (" + how + ")");
        report.Check(what + " grow by at most " + show(tolerance) + " over the rounds", is <= was + tolerance, [&] {
            return std::make_pair("at most " + show(was + tolerance) + over + " (" + show(was) + " before)", show(is));
        });
    };
    auto number = [](uint64_t n) { return std::to_string(n); };
    check("GDI objects",
          systemCountsGdi_ ? "GetGuiResources" : "live slots of the GDI handle table; GetGuiResources answers 0 here",
          before.gdiObjects, after.gdiObjects, kGdiTolerance, number);
    check("USER objects",
          systemCountsUser_ ? "GetGuiResources"
                            : "windows, message-only ones included, and menus; GetGuiResources answers 0 here",
          before.userObjects, after.userObjects, kUserTolerance, number);
    check("heap bytes in use", "busy blocks of every heap, by HeapWalk", before.heapBytes, after.heapBytes,
          kHeapTolerance, Kib);
    check("private memory", "committed private pages, by VirtualQuery", before.privateBytes, after.privateBytes,
          kPrivateTolerance, Kib);
    check("threads", "Toolhelp snapshot", before.threads, after.threads, kThreadTolerance, number);
}
