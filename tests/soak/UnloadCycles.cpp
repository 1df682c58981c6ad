// Loads and frees the plugin module many times in one process, the ways
// hosts do it: loaded and freed on one thread; loaded on a worker thread
// (a folder scan) and freed on the main thread; loaded and freed on a
// worker thread that then ends. Every tenth cycle of each way uses the
// module as a host does in between: an instance, its editor shown in a host
// window, the ramp run for a while, the instance ended.
//
//   UnloadCycles MODULE [--cycles N] [--warm-up W] [--way same|load-on-worker|worker|all]
//                [--memory-allowance KB] [--check]
//
// For each way it counts what the process holds once the system's pool
// threads have gone, after the warm-up and after all cycles. Each way runs
// first as a control, with the same threads and host windows and the one
// semaphore a load that is let through, but no module, to tell Wine's own
// growth from the module's. With --check it fails when a
// count differs (committed memory: by more than one allocation granule, or
// the allowance given, beyond what the control grew) or when something of
// the module is left after an unload.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostObject.h"
#include "host/ProcessCensus.h"
#include "host/Utf8.h"
#include "host/drive/HostWindow.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/drive/PlugInstance.h"
#include "host/drive/WorkerThread.h"
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"
#include "tests/soak/ProgramHeap.h"

namespace {

constexpr POINT kRampButton = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp));
constexpr POINT kStartButton = oracle::As<POINT>(oracle::StartSpot());
constexpr int kRunMs = 50;
constexpr int kInstanceEvery = 10;

struct TCounts {
    long threads = 0;
    long tlsIndexes = 0;
    long windows = 0;             // of every thread, message-only ones included
    long moduleClasses = 0;       // window classes of the module still registered
    uint64_t committedBytes = 0;  // but the threads' stacks and environment blocks, and the program's heap
    uint64_t allCommittedBytes = 0;
    uint64_t programHeapBytes = 0;
    std::map<std::string, long> handles;  // by type
};

// The window classes the module's windows had, and where it was loaded:
// a DLL's classes outlive it unless it removes them.
struct TModuleSeen {
    HMODULE module = nullptr;
    std::set<std::string> classes;
    std::vector<HWND> windows;
};

long ClassesStillRegistered(const TModuleSeen& seen) {
    long n = 0;
    for (const std::string& name : seen.classes) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        // The system's own classes (a thread's IME window) are found with no module too.
        if (!GetClassInfoExA(nullptr, name.c_str(), &wc) && GetClassInfoExA(seen.module, name.c_str(), &wc)) ++n;
    }
    return n;
}

TCounts Measure(const TModuleSeen& seen) {
    TCounts c;
    const TThreadCensus census = TakeThreadCensus();
    c.threads = census.threads;
    c.tlsIndexes = TlsIndexesTaken();
    c.windows = static_cast<long>(WindowsOfProcess().size());
    c.moduleClasses = ClassesStillRegistered(seen);
    std::set<const void*> leftOut = ProgramHeapRegions();
    leftOut.insert(census.threadRegions.begin(), census.threadRegions.end());
    c.committedBytes = PrivateCommittedBytes(leftOut);
    c.allCommittedBytes = PrivateCommittedBytes({});
    c.programHeapBytes = ProgramHeapCommittedBytes();
    c.handles = OpenHandlesByType();
    return c;
}

void NoteNewWindows(TModuleSeen& seen, const std::set<HWND>& before) {
    for (HWND w : WindowsOfProcess()) {
        if (before.count(w) != 0) continue;
        seen.windows.push_back(w);
        char name[256] = "";
        if (GetClassNameA(w, name, sizeof name)) seen.classes.insert(name);
    }
}

HWND HostWindow() { return NewHostWindow("host", {40, 40}, {300, 140}); }

// A host's use of a loaded module, on the calling thread: a host window,
// an instance, its editor shown, the ramp started and run, the editor
// hidden and the instance ended. Returns the calls the host had.
long UseModule(const TPluginModule& module, TModuleSeen& seen, TCounts* whileShown) {
    std::vector<HWND> existing = WindowsOfProcess();
    std::set<HWND> before(existing.begin(), existing.end());
    HWND window = HostWindow();
    before.insert(window);
    long calls = 0;
    {
        THostObject host(WindowValue(window));
        host.OnCall = [&](const THostCall&) {
            ++calls;
            host.ClearCalls();
        };
        const TRawPlug plug(module.CreatePlugInstance()(host.Host(), 1));
        plug.HostCommand(CMD_ShowEditor, 0, WindowValue(window));
        const HWND editor = EditorWindowOf(plug);
        DeliverQueued();
        ClickAt(editor, kRampButton);
        ClickAt(editor, kStartButton);
        DeliverFor(kRunMs);
        NoteNewWindows(seen, before);
        if (whileShown != nullptr) *whileShown = Measure(seen);
        plug.HostCommand(CMD_ShowEditor, 0, 0);
        plug.Destroy();
        DeliverQueued();
    }
    DestroyWindow(window);
    return calls;
}

enum class TWay { SameThread, LoadOnWorker, OnWorker };

struct TWayEntry {
    TWay way;
    const char* name;
    const char* says;
};
constexpr TWayEntry kWays[] = {
    {TWay::SameThread, "same", "loaded and freed on the main thread"},
    {TWay::LoadOnWorker, "load-on-worker", "loaded on a worker thread, freed on the main thread"},
    {TWay::OnWorker, "worker", "loaded and freed on a worker thread that then ends"},
};

// The C++ run-time's unwinder, linked into the module, makes a lock for its
// list of unwind tables at every load, and neither the unload nor any call
// of its own ends it: one semaphore a cycle is the one growth let through.
// The control keeps a semaphore a cycle too, so that whatever Wine commits
// for handles kept is let through with them.
constexpr const char* kUnwinderLockType = "Semaphore";

// The control's stand-in for a load: only a semaphore made and kept.
std::unique_ptr<TPluginModule> LoadNothing() {
    if (CreateSemaphoreW(nullptr, 0, 1, nullptr) == nullptr)
        throw std::runtime_error("cannot make the control's semaphore");
    return nullptr;
}

std::unique_ptr<TPluginModule> Load(const std::string& path, TModuleSeen& seen) {
    auto module = std::make_unique<TPluginModule>(path);
    seen.module = module->Handle();
    return module;
}

// The control's stand-in for a host's use of the module: its host window
// shown on the same thread for as long.
void UseHostWindowOnly() {
    HWND window = HostWindow();
    DeliverFor(kRunMs);
    DestroyWindow(window);
}

// One cycle, from the load to the free; with an instance when asked. With
// no path it is the control: the same threads and host window, no module.
long RunCycle(TWay way, const std::string& path, bool withInstance, TModuleSeen& seen, TCounts* whileShown) {
    long calls = 0;
    auto load = [&] { return path.empty() ? LoadNothing() : Load(path, seen); };
    auto use = [&](const TPluginModule* module) {
        if (!withInstance) return;
        if (module == nullptr)
            UseHostWindowOnly();
        else
            calls = UseModule(*module, seen, whileShown);
    };
    std::unique_ptr<TPluginModule> module;
    switch (way) {
        case TWay::SameThread:
            module = load();
            use(module.get());
            break;
        case TWay::LoadOnWorker:
            RunOnWorkerThread([&] { module = load(); });
            use(module.get());
            break;
        case TWay::OnWorker:
            RunOnWorkerThread([&] {
                auto own = load();
                use(own.get());
            });
            break;
    }
    return calls;  // the library is freed here, unless the worker did
}

// Windows of the module that outlived its unload, and its classes still registered.
std::vector<std::string> LeftBehind(const TModuleSeen& seen) {
    std::vector<std::string> left;
    for (HWND w : seen.windows)
        if (IsWindow(w)) left.push_back("a window");
    if (long classes = ClassesStillRegistered(seen); classes != 0)
        left.push_back(std::to_string(classes) + " window class(es)");
    return left;
}

// The system's pool threads that ran the tick waker's timer end on their
// own some seconds after its last use (five under Wine); counts are taken
// once the threads are back to what they were before the first load.
constexpr ULONGLONG kMostSettleMs = 15000;

TCounts Settled(long threadsAtStart, const TModuleSeen& seen, double& waitedSeconds) {
    const ULONGLONG start = GetTickCount64();
    TCounts now = Measure(seen);
    while (now.threads > threadsAtStart && GetTickCount64() - start < kMostSettleMs) {
        DeliverFor(250);
        now = Measure(seen);
    }
    waitedSeconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    return now;
}

uint64_t AllocationGranule() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
}

struct TRow {
    std::string name;
    long warmed, shown, settled;
    long allowed;
};

std::vector<TRow> Rows(const TCounts& warmed, const TCounts& shown, const TCounts& settled, long cycles,
                       long memoryAllowanceKb) {
    std::vector<TRow> rows = {
        {"threads", warmed.threads, shown.threads, settled.threads, 0},
        {"TLS indexes", warmed.tlsIndexes, shown.tlsIndexes, settled.tlsIndexes, 0},
        {"windows", warmed.windows, shown.windows, settled.windows, 0},
        {"module window classes", warmed.moduleClasses, shown.moduleClasses, settled.moduleClasses, 0},
        {"committed private KB (1)", static_cast<long>(warmed.committedBytes / 1024),
         static_cast<long>(shown.committedBytes / 1024), static_cast<long>(settled.committedBytes / 1024),
         memoryAllowanceKb},
    };
    std::set<std::string> types;
    for (const TCounts* c : {&warmed, &shown, &settled})
        for (const auto& [type, n] : c->handles) types.insert(type);
    auto of = [](const TCounts& c, const std::string& type) {
        const auto found = c.handles.find(type);
        return found == c.handles.end() ? 0L : found->second;
    };
    for (const std::string& type : types)
        rows.push_back({"handles: " + (type.empty() ? std::string("(untyped)") : type), of(warmed, type),
                        of(shown, type), of(settled, type), type == kUnwinderLockType ? cycles : 0});
    return rows;
}

struct TOptions {
    std::string path;
    int cycles = 1000, warmUp = 10;
    long memoryAllowanceKb = static_cast<long>(AllocationGranule() / 1024);
    std::vector<TWayEntry> ways;
    bool check = false;
};

// What one run of a way's warm-up and cycles saw.
struct TWayRun {
    TCounts warmed, shown, settled;
    long hostCalls = 0;
    double seconds = 0, warmSettle = 0, endSettle = 0;
    std::set<std::string> leftBehind;
    long CommittedChangeKb() const {
        return (static_cast<long>(settled.committedBytes) - static_cast<long>(warmed.committedBytes)) / 1024;
    }
};

// A way's warm-up and cycles, with the module at path or, with none, the control.
TWayRun RunCycles(const TOptions& options, const TWayEntry& way, const std::string& path, long threadsAtStart) {
    TModuleSeen seen;
    TWayRun run;
    auto cycle = [&](int c) {
        // The first cycle, and the first past the warm-up, make an instance.
        const bool withInstance = (c <= options.warmUp ? c : c - options.warmUp) % kInstanceEvery == 1;
        try {
            run.hostCalls +=
                RunCycle(way.way, path, withInstance, seen, c == options.warmUp + 1 ? &run.shown : nullptr);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(way.name) + " cycle " + std::to_string(c) + ": " + e.what());
        }
    };
    for (int c = 1; c <= options.warmUp; ++c) cycle(c);
    run.warmed = Settled(threadsAtStart, seen, run.warmSettle);
    const ULONGLONG start = GetTickCount64();
    for (int c = options.warmUp + 1; c <= options.cycles; ++c) {
        cycle(c);
        if (!path.empty() && !ModuleUnloadedWithin(seen.module)) run.leftBehind.insert("the module, still loaded");
        for (const std::string& what : LeftBehind(seen)) run.leftBehind.insert(what);
        seen.windows.clear();
    }
    run.seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    run.settled = Settled(threadsAtStart, seen, run.endSettle);
    return run;
}

// Runs one way's control, then its cycles with the module; returns whether
// the module's counts held. What the control grew in committed memory,
// Wine's own for the way's threads, windows and kept semaphores, is let
// through.
bool RunWay(const TOptions& options, const TWayEntry& way, long threadsAtStart) {
    const TWayRun control = RunCycles(options, way, "", threadsAtStart);
    const TWayRun run = RunCycles(options, way, options.path, threadsAtStart);
    const long controlGrowthKb = std::max(0L, control.CommittedChangeKb());

    const int measured = options.cycles - options.warmUp;
    std::printf("\nway %s: %s; an instance every %d cycles\n", way.name, way.says, kInstanceEvery);
    std::printf("%d cycles after a warm-up of %d, %.1f s, %.2f ms a cycle, %ld host calls\n", measured, options.warmUp,
                run.seconds, run.seconds * 1000.0 / measured, run.hostCalls);
    std::printf("%-28s %9s %9s %9s %9s %9s\n", "counter", "warmed", "shown", "settled", "change", "allowed");
    bool held = true;
    for (const TRow& row :
         Rows(run.warmed, run.shown, run.settled, measured, options.memoryAllowanceKb + controlGrowthKb)) {
        const long change = row.settled - row.warmed;
        std::printf("%-28s %9ld %9ld %9ld %+9ld %9ld\n", row.name.c_str(), row.warmed, row.shown, row.settled, change,
                    row.allowed);
        if (change > row.allowed || change < -row.allowed) held = false;
    }
    std::printf("(1) but the threads' stacks and environment blocks, and this program's own heap; with them %ld KB\n"
                "    warmed and %ld KB settled, of which this program's heap %ld and %ld KB\n",
                static_cast<long>(run.warmed.allCommittedBytes / 1024),
                static_cast<long>(run.settled.allCommittedBytes / 1024),
                static_cast<long>(run.warmed.programHeapBytes / 1024),
                static_cast<long>(run.settled.programHeapBytes / 1024));
    std::printf("    allowed: %ld KB, and what the control grew: the same cycles with no module, their threads,\n"
                "    host windows and a %s kept a cycle, %ld KB warmed and %ld KB settled (%+ld KB), %.1f s\n",
                options.memoryAllowanceKb, kUnwinderLockType, static_cast<long>(control.warmed.committedBytes / 1024),
                static_cast<long>(control.settled.committedBytes / 1024), control.CommittedChangeKb(),
                control.seconds);
    std::printf("(allowed: one %s a cycle, the lock of the run-time's unwinder, which no unload ends)\n",
                kUnwinderLockType);
    std::printf("(warmed and settled: counted %.1f s and %.1f s after the cycles, once the threads were back to %ld)\n",
                run.warmSettle, run.endSettle, threadsAtStart);
    std::printf("left after unload: %s\n", run.leftBehind.empty() ? "nothing" : "");
    for (const std::string& what : run.leftBehind) std::printf("  %s\n", what.c_str());
    return held && run.leftBehind.empty();
}

[[noreturn]] void Usage(const char* problem) {
    std::fprintf(stderr,
                 "UnloadCycles: %s\nusage: UnloadCycles MODULE [--cycles N] [--warm-up W] "
                 "[--way same|load-on-worker|worker|all] [--memory-allowance KB] [--check]\n",
                 problem);
    std::exit(2);
}

TOptions Parse(int argc, char** argv) {
    if (argc < 2) Usage("no module given");
    TOptions options;
    options.path = argv[1];
    std::string way = "all";
    for (int a = 2; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--check")
            options.check = true;
        else if (arg == "--way" && a + 1 < argc)
            way = argv[++a];
        else if (arg == "--cycles" && a + 1 < argc)
            options.cycles = std::atoi(argv[++a]);
        else if (arg == "--warm-up" && a + 1 < argc)
            options.warmUp = std::atoi(argv[++a]);
        else if (arg == "--memory-allowance" && a + 1 < argc)
            options.memoryAllowanceKb = std::atol(argv[++a]);
        else
            Usage(("unknown option " + arg).c_str());
    }
    for (const TWayEntry& entry : kWays)
        if (way == "all" || way == entry.name) options.ways.push_back(entry);
    if (options.ways.empty()) Usage(("unknown way " + way).c_str());
    if (options.warmUp < 1 || options.cycles <= options.warmUp)
        Usage("the cycles must outnumber the warm-up, which is at least 1");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    TUtf8Arguments arguments(argc, argv);
    const TOptions options = Parse(arguments.Count(), arguments.Values());
    try {
        // A host has the system libraries the module imports loaded already;
        // otherwise they come and go with it, and Wine's loader keeps a few
        // handles of each load.
        LoadLibraryA("comctl32.dll");
        const long threadsAtStart = TakeThreadCensus().threads;
        bool held = true;
        for (const TWayEntry& way : options.ways) held = RunWay(options, way, threadsAtStart) && held;
        if (options.check && !held) {
            std::printf("UnloadCycles: FAILED (a count changed, or something of the module was left after unload)\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "UnloadCycles: %s\n", e.what());
        return 1;
    }
    return 0;
}
