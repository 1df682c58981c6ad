// Loads and unloads the plugin module many times in one process, each time
// as a host uses it: an instance, its editor shown in a host window, the
// ramp started and run for a while, the instance ended, the library freed.
// Counts what the process holds before, after a warm-up and at the end.
//
//   UnloadCycles MODULE [--cycles N] [--warm-up W] [--stage load|window|create|show|run] [--check]
//
// A stage short of run (the default) ends each cycle early, to tell which
// part of a host's use leaves something behind.
// With --check it fails when a count grew after the warm-up beyond a small
// tolerance, or when something of the module is left after an unload.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostObject.h"
#include "host/ModuleLoader.h"
#include "host/ProcessHandles.h"
#include "sdk/Def.h"

namespace {

constexpr POINT kRampButton = {70, 30};
constexpr POINT kStartButton = {200, 20};
constexpr DWORD kRunMs = 50;

// Wine does not implement every counter; each one that the system keeps is
// beside one counted by other means, which works everywhere.
struct TCounts {
    long threads = 0;
    long handles = 0;         // GetProcessHandleCount
    long handlesProbed = 0;   // handle values that name an object
    long gdiObjects = 0;      // GetGuiResources
    long userObjects = 0;
    long windows = 0;         // this thread's windows, message-only ones included
    long privateKb = 0;       // PrivateUsage of GetProcessMemoryInfo
    long committedKb = 0;     // committed private memory, region by region
    long tlsIndexes = 0;      // TLS indexes taken, of the process's fixed and expansion ones
};

long ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    long n = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snapshot);
    return n;
}

BOOL CALLBACK AddWindow(HWND w, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
    return TRUE;
}

// Top-level and message-only windows of this thread (children go with them).
std::vector<HWND> WindowsOfThisThread() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), AddWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w != nullptr;
         w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr))
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) windows.push_back(w);
    return windows;
}

// The object type and name of a handle, as the system's object manager has
// them (the layouts of its answers, declared here for the two used).
struct TCountedString {
    USHORT length;  // in bytes
    USHORT maximumLength;
    const wchar_t* buffer;
};
enum TObjectQuery { kObjectName = 1, kObjectType = 2 };
using TQueryObject = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);

std::string ObjectText(HANDLE handle, TObjectQuery query) {
    static const auto queryObject = reinterpret_cast<TQueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    alignas(8) char answer[2048];
    if (queryObject == nullptr || queryObject(handle, query, answer, sizeof answer, nullptr) < 0) return "?";
    const auto* text = reinterpret_cast<const TCountedString*>(answer);
    std::string narrow;
    for (USHORT i = 0; i < text->length / sizeof(wchar_t); ++i)
        narrow += text->buffer[i] < 0x80 ? static_cast<char>(text->buffer[i]) : '?';
    return narrow;
}

// Each handle that is open now and was not in the earlier probe.
std::vector<std::string> NewHandles(const std::set<uintptr_t>& earlier) {
    std::vector<std::string> found;
    for (uintptr_t value : OpenHandleValues()) {
        if (earlier.count(value) != 0) continue;
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        char number[16];
        std::snprintf(number, sizeof number, "%#x ", static_cast<unsigned>(value));
        const std::string type = ObjectText(handle, kObjectType);
        // A file's name is not asked: for a pipe the query can wait for ever.
        const std::string name = type == "File" ? "" : ObjectText(handle, kObjectName);
        found.push_back(number + type + (name.empty() ? "" : " " + name));
    }
    return found;
}

long CommittedPrivateKb() {
    uint64_t bytes = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
        if (region.RegionSize == 0) break;
    }
    return static_cast<long>(bytes / 1024);
}

TCounts Measure() {
    TCounts c;
    c.threads = ThreadsOfThisProcess();
    DWORD handles = 0;
    c.handles = GetProcessHandleCount(GetCurrentProcess(), &handles) ? static_cast<long>(handles) : -1;
    c.handlesProbed = static_cast<long>(OpenHandleValues().size());
    c.gdiObjects = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    c.userObjects = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    c.windows = static_cast<long>(WindowsOfThisThread().size());
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        c.privateKb = static_cast<long>(memory.PrivateUsage / 1024);
    c.committedKb = CommittedPrivateKb();
    c.tlsIndexes = TlsIndexesTaken();
    return c;
}

void DeliverQueued() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The host's message loop for a while, waking for every message.
void Pump(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    DeliverQueued();
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        DeliverQueued();
    }
}

void ClickAt(HWND editor, POINT p) {
    const LPARAM at = MAKELPARAM(p.x, p.y);
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        PostMessageA(editor, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at);
        DeliverQueued();
    }
}

class THostWindow {
public:
    THostWindow() {
        static const char* kClass = "KestroUnloadCyclesHost";
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        // Not activated: with no window manager, Wine waits for one when an
        // activated window goes.
        window_ = CreateWindowExA(0, kClass, "host", WS_POPUP | WS_CLIPCHILDREN, 40, 40, 300, 140, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        if (window_ == nullptr) throw std::runtime_error("cannot create the host window; is there a display?");
        ShowWindow(window_, SW_SHOWNOACTIVATE);
    }
    ~THostWindow() { DestroyWindow(window_); }
    THostWindow(const THostWindow&) = delete;
    THostWindow& operator=(const THostWindow&) = delete;
    HWND Handle() const { return window_; }

private:
    HWND window_;
};

TWindowHandle ToHandle(HWND w) { return static_cast<TWindowHandle>(reinterpret_cast<uintptr_t>(w)); }

// What one cycle saw of the module.
struct TCycle {
    TCounts shown;                     // while the editor ran
    HMODULE module = nullptr;          // where the library was loaded
    std::set<std::string> classNames;  // of the windows the module made
    std::vector<HWND> windows;         // the module's windows, to be gone after it
    int hostCalls = 0;
};

void NoteModuleWindows(TCycle& cycle, const std::vector<HWND>& before) {
    for (HWND w : WindowsOfThisThread()) {
        if (std::find(before.begin(), before.end(), w) != before.end()) continue;
        cycle.windows.push_back(w);
        char name[256] = "";
        GetClassNameA(w, name, sizeof name);
        cycle.classNames.insert(name);
    }
}

// How far a cycle goes; each stage includes the ones before it.
enum class TStage { Load, Window, Create, Show, Run };

// The plugin as a host runs it, from LoadLibrary to FreeLibrary.
TCycle RunCycle(const std::string& path, TStage stage, bool measure) {
    TCycle cycle;
    std::vector<HWND> before = WindowsOfThisThread();
    TPluginModule module(path);
    cycle.module = GetModuleHandleA(path.substr(path.find_last_of("\\/") + 1).c_str());
    if (stage == TStage::Load) return cycle;
    {
        THostWindow window;
        before.push_back(window.Handle());
        THostObject host(ToHandle(window.Handle()));
        host.OnCall = [&](const THostCall&) {
            ++cycle.hostCalls;
            host.ClearCalls();
        };
        if (stage == TStage::Window) return cycle;
        TKestroPlug* plug = module.CreatePlugInstance()(host.Host(), 1);
        if (stage >= TStage::Show) {
            plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(ToHandle(window.Handle())));
            const HWND editor = reinterpret_cast<HWND>(static_cast<uintptr_t>(plug->EditorWindow));
            DeliverQueued();
            if (stage >= TStage::Run) {
                ClickAt(editor, kRampButton);
                ClickAt(editor, kStartButton);
            }
            Pump(kRunMs);
            NoteModuleWindows(cycle, before);
            char name[256] = "";
            GetClassNameA(editor, name, sizeof name);
            cycle.classNames.insert(name);
        }
        if (measure) cycle.shown = Measure();
        plug->HostCommand(CMD_ShowEditor, 0, 0);
        plug->DestroyInstance();
        DeliverQueued();
    }
    return cycle;  // the library is freed here
}

// What the module left after its FreeLibrary: windows, and window classes
// registered under its instance handle (a DLL's classes outlive it unless
// it removes them).
std::vector<std::string> LeftBehind(const TCycle& cycle) {
    std::vector<std::string> left;
    for (HWND w : cycle.windows)
        if (IsWindow(w)) left.push_back("a window");
    for (const std::string& name : cycle.classNames) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        // The system's own classes (the thread's IME window) are found too.
        if (GetClassInfoExA(nullptr, name.c_str(), &wc)) continue;
        if (GetClassInfoExA(cycle.module, name.c_str(), &wc)) left.push_back("window class " + name);
    }
    return left;
}

// The system's pool threads that ran the tick waker's timer end on their
// own some seconds after its last use (five under Wine); the counts that
// are compared are taken once the threads are back to what they were.
constexpr ULONGLONG kMostSettleMs = 15000;

TCounts Settled(const TCounts& before, double& waitedSeconds) {
    const ULONGLONG start = GetTickCount64();
    TCounts now = Measure();
    while (now.threads > before.threads && GetTickCount64() - start < kMostSettleMs) {
        Pump(250);
        now = Measure();
    }
    waitedSeconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    return now;
}

// A tolerance is a fixed allowance for the whole run, however many cycles:
// anything a load leaves behind outgrows it.
struct TCounter {
    const char* name;
    long TCounts::*field;
    long tolerance;  // growth after the warm-up that --check accepts
};
constexpr TCounter kCounters[] = {
    {"threads", &TCounts::threads, 0},
    {"handles", &TCounts::handles, 8},
    {"handles, probed", &TCounts::handlesProbed, 8},
    {"GDI objects", &TCounts::gdiObjects, 8},
    {"USER objects", &TCounts::userObjects, 8},
    {"windows of the thread", &TCounts::windows, 0},
    {"private KB", &TCounts::privateKb, 2048},
    {"committed private KB", &TCounts::committedKb, 2048},
    {"TLS indexes", &TCounts::tlsIndexes, 2},
};

[[noreturn]] void Usage(const char* problem) {
    std::fprintf(stderr,
                 "UnloadCycles: %s\nusage: UnloadCycles MODULE [--cycles N] [--warm-up W] "
                 "[--stage load|window|create|show|run] [--check]\n",
                 problem);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Usage("no module given");
    const std::string path = argv[1];
    int cycles = 1000, warmUp = 5;
    bool check = false;
    TStage stage = TStage::Run;
    const char* stageName = "run";
    for (int a = 2; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--check") check = true;
        else if (arg == "--stage" && a + 1 < argc) {
            stageName = argv[++a];
            const std::string name = stageName;
            if (name == "load") stage = TStage::Load;
            else if (name == "window") stage = TStage::Window;
            else if (name == "create") stage = TStage::Create;
            else if (name == "show") stage = TStage::Show;
            else if (name != "run") Usage(("unknown stage " + name).c_str());
        }
        else if (arg == "--cycles" && a + 1 < argc) cycles = std::atoi(argv[++a]);
        else if (arg == "--warm-up" && a + 1 < argc) warmUp = std::atoi(argv[++a]);
        else Usage(("unknown option " + arg).c_str());
    }
    if (warmUp < 1 || cycles <= warmUp) Usage("the cycles must outnumber the warm-up, which is at least 1");

    try {
        // A host has the system libraries the module imports loaded already;
        // otherwise they come and go with it, and Wine's loader keeps a few
        // handles of each load.
        for (const char* library : {"comctl32.dll"}) LoadLibraryA(library);
        const TCounts before = Measure();
        TCounts warmed, shown;
        std::set<uintptr_t> handlesWarmed;
        std::vector<std::string> handlesOfOneCycle;  // open after the first cycle past the warm-up
        std::set<std::string> leftBehind;
        long hostCalls = 0;
        const ULONGLONG start = GetTickCount64();
        for (int c = 1; c <= cycles; ++c) {
            // While the editor runs, measured once: the probes are slow under Wine.
            TCycle cycle;
            try {
                cycle = RunCycle(path, stage, c == warmUp + 1);
            } catch (const std::exception& e) {
                throw std::runtime_error("cycle " + std::to_string(c) + ": " + e.what());
            }
            for (const std::string& what : LeftBehind(cycle)) leftBehind.insert(what);
            hostCalls += cycle.hostCalls;
            if (c == warmUp) {
                warmed = Measure();
                handlesWarmed = OpenHandleValues();
            }
            if (c == warmUp + 1) {
                shown = cycle.shown;
                handlesOfOneCycle = NewHandles(handlesWarmed);
            }
        }
        const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
        const TCounts after = Measure();
        double settleSeconds = 0;
        const TCounts settled = Settled(before, settleSeconds);

        std::printf("UnloadCycles: %d load and unload cycles to stage %s (warm-up %d), %.1f s, %.1f ms a cycle, "
                    "%ld host calls\n",
                    cycles, stageName, warmUp, seconds, seconds * 1000.0 / cycles, hostCalls);
        std::printf("%-22s %8s %8s %8s %8s %8s %8s %8s\n", "counter", "before", "warmed", "shown", "after",
                    "settled", "growth", "allowed");
        bool grew = false;
        for (const TCounter& k : kCounters) {
            const long growth = settled.*k.field - warmed.*k.field;
            // A counter that never moves, not even for the module's first
            // load and its windows, is not kept by this system.
            const bool real = before.*k.field != warmed.*k.field || shown.*k.field != warmed.*k.field || growth != 0;
            std::printf("%-22s %8ld %8ld %8ld %8ld %8ld %8ld %8ld%s\n", k.name, before.*k.field, warmed.*k.field,
                        shown.*k.field, after.*k.field, settled.*k.field, growth, k.tolerance,
                        real ? "" : "  (not kept here)");
            if (growth > k.tolerance) grew = true;
        }
        std::printf("(settled: %.1f s after the last cycle, once the threads were back to %ld)\n", settleSeconds,
                    before.threads);
        std::printf("handles one cycle left: %s\n", handlesOfOneCycle.empty() ? "none" : "");
        for (const std::string& handle : handlesOfOneCycle) std::printf("  %s\n", handle.c_str());
        std::printf("left after unload: %s\n", leftBehind.empty() ? "nothing" : "");
        for (const std::string& what : leftBehind) std::printf("  %s\n", what.c_str());
        const bool threadsLeft = settled.threads > before.threads;
        if (threadsLeft) std::printf("threads still running after %.1f s: %ld\n", settleSeconds, settled.threads);
        if (check && (grew || threadsLeft || !leftBehind.empty())) {
            std::printf("UnloadCycles: FAILED (growth beyond tolerance, threads left, or something left after unload)\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "UnloadCycles: %s\n", e.what());
        return 1;
    }
    return 0;
}
