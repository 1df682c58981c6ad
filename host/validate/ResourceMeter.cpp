#include "host/validate/ResourceMeter.h"

#include "host/ProcessCensus.h"
#include "host/validate/PlugUnderTest.h"

#include <windows.h>

#include <array>
#include <cstdio>

namespace {

// What rounds may leave behind without being counted as a leak: caches of
// the system that fill as they are used. Wine keeps the DCs that GetDC
// hands out, each with its region, up to a few more than were ever out at
// once; it keeps 1 MiB of each thread pool worker it ever started (its
// kernel stack) after the worker ends; a heap keeps a free block.
constexpr long kGdiTolerance = 8;
constexpr long kUserTolerance = 2;
constexpr uint64_t kHeapTolerance = 64 * 1024;
constexpr uint64_t kPrivateTolerance = 4 * 1024 * 1024;
constexpr long kThreadTolerance = 0;
// The system's pool threads, which come and go, hold a few handles.
constexpr long kHandleTolerance = 8;
// The C++ run-time's unwinder, linked into the module, makes a lock for its
// list of unwind tables at every load, which neither the unload nor any call
// of its own ends: semaphores may grow by one a load. Beyond that, Wine
// gives a critical section of the process's (the C run-time's heap lock,
// the loader's) a semaphore of its own the first time two threads meet on
// it, kept for good: a group whose threads run at once may meet a new one.
constexpr const char* kSemaphore = "Semaphore";
constexpr long kSemaphoreTolerance = 2;
constexpr long kTlsTolerance = 1;

constexpr unsigned kHandleSpace = 0x10000;
// USER handles are even and start here.
constexpr unsigned kFirstUserHandle = 0x20;

// A GDI handle whose upper half is 0 names the table slot whatever its
// generation, so every slot can be asked what it holds.
std::array<long, kGdiKinds> GdiObjectsInTable() {
    std::array<long, kGdiKinds> kinds{};
    for (unsigned slot = 1; slot < kHandleSpace; ++slot) {
        const DWORD kind = GetObjectType(reinterpret_cast<HGDIOBJ>(uintptr_t(slot)));
        if (kind != 0) ++kinds[kind < kGdiKinds ? kind : 0];
    }
    return kinds;
}

// "+3 DC, +3 region" for the kinds that grew.
std::string KindsGrown(const TResourceCounts& before, const TResourceCounts& after) {
    static const char* const kNames[kGdiKinds] = {"other",
                                                  "pen",
                                                  "brush",
                                                  "DC",
                                                  "metafile DC",
                                                  "palette",
                                                  "font",
                                                  "bitmap",
                                                  "region",
                                                  "metafile",
                                                  "memory DC",
                                                  "extended pen",
                                                  "enhanced metafile DC",
                                                  "enhanced metafile",
                                                  "colour space",
                                                  "other"};
    std::string text;
    for (size_t kind = 0; kind < kGdiKinds; ++kind) {
        const long grown = after.gdiKinds[kind] - before.gdiKinds[kind];
        if (grown != 0)
            text += (text.empty() ? "" : ", ") + std::string(grown > 0 ? "+" : "") + std::to_string(grown) + " " +
                    kNames[kind];
    }
    return text.empty() ? "" : text + "; ";
}

// Windows of the process, message-only ones included, and its menus.
long UserObjectsCounted() {
    long menus = 0;
    for (unsigned handle = kFirstUserHandle; handle < kHandleSpace; handle += 2)
        if (IsMenu(reinterpret_cast<HMENU>(uintptr_t(handle)))) ++menus;
    return long(WindowsOfProcess().size()) + menus;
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
    if (systemCountsGdi_) {
        counts.gdiObjects = long(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    } else {
        counts.gdiKinds = GdiObjectsInTable();
        for (long n : counts.gdiKinds) counts.gdiObjects += n;
    }
    counts.userObjects =
        systemCountsUser_ ? long(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) : UserObjectsCounted();
    for (const auto& [type, n] : OpenHandlesByType()) (type == kSemaphore ? counts.semaphores : counts.handles) += n;
    counts.moduleLoads = TLoadedPlugModule::LoadsMade();
    counts.tlsIndexes = TlsIndexesTaken();
    // A thread the system keeps for a while brings its stack along.
    const TThreadCensus threads = TakeThreadCensus();
    counts.privateBytes = PrivateCommittedBytes(threads.threadRegions);
    counts.heapBytes = HeapBytesInUse();
    counts.threads = threads.ownThreads;
    return counts;
}

void TResourceMeter::CheckNoGrowth(TCheckReport& report, const TResourceCounts& before, const TResourceCounts& after,
                                   int rounds) const {
    const std::string over = " after " + std::to_string(rounds) + " more round" + (rounds == 1 ? "" : "s");
    auto check = [&](const std::string& what, const std::string& grows, const std::string& how, uint64_t was,
                     uint64_t is, uint64_t tolerance, auto show) {
        report.Info(what + " " + show(was) + " before, " + show(is) + over + " (" + how + ")");
        report.Check(what + " " + grows + " by at most " + show(tolerance) + " over the rounds", is <= was + tolerance,
                     [&] {
                         return std::make_pair(
                             "at most " + show(was + tolerance) + over + " (" + show(was) + " before)", show(is));
                     });
    };
    auto number = [](uint64_t n) { return std::to_string(n); };
    check("GDI objects", "grow",
          systemCountsGdi_
              ? "GetGuiResources"
              : KindsGrown(before, after) + "live slots of the GDI handle table; GetGuiResources answers 0 here",
          before.gdiObjects, after.gdiObjects, kGdiTolerance, number);
    check("USER objects", "grow",
          systemCountsUser_ ? "GetGuiResources"
                            : "windows, message-only ones included, and menus; GetGuiResources answers 0 here",
          before.userObjects, after.userObjects, kUserTolerance, number);
    check("handles", "grow", "handle values that name an object, by GetHandleInformation, but semaphores",
          before.handles, after.handles, kHandleTolerance, number);
    const long loads = after.moduleLoads - before.moduleLoads;
    check("semaphores", "grow",
          std::to_string(loads) + " module loads; one a load is the run-time unwinder's lock, which no unload ends",
          before.semaphores, after.semaphores, uint64_t(loads + kSemaphoreTolerance), number);
    check("TLS indexes", "grow", "the indexes TlsAlloc could not give", before.tlsIndexes, after.tlsIndexes,
          kTlsTolerance, number);
    check("heap in use", "grows", "busy blocks of every heap, by HeapWalk", before.heapBytes, after.heapBytes,
          kHeapTolerance, Kib);
    check("private memory", "grows",
          "committed private pages but the threads' stacks and environment blocks, by VirtualQuery",
          before.privateBytes, after.privateBytes, kPrivateTolerance, Kib);
    check("threads", "grow", "by a Toolhelp snapshot, but the system thread pool's workers", before.threads,
          after.threads, kThreadTolerance, number);
}
