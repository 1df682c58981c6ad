// How the plugin scales with running instances on one host thread, beside
// what the window system costs for the same wakes done bare: a 1 kHz
// pool-timer wake alone, and that wake moving N native track bars. All
// configurations run in turn in one process. CPU is % of one core: the
// process (by its own clock and by /proc), the wineserver and the X server
// (by /proc, their ids given in KESTRO_WINESERVER_PID and KESTRO_XSERVER_PID).
// Then an instance without its editor: create and destroy, and its heap.
//
//   instances [MODULE] [--seconds N] [--speed S]   (default: the module of this build, 2 s each, speed 1)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchArguments.h"
#include "bench/PlugSession.h"
#include "bench/ProcessCpu.h"
#include "bench/TickFigures.h"
#include "host/Utf8.h"
#include "host/HostObject.h"
#include "host/drive/HostWindow.h"
#include "host/drive/MessagePump.h"
#include "host/drive/PlugInstance.h"
#include "host/validate/ResourceMeter.h"
#include "oracle/EditorLayout.h"
#include "oracle/Ranges.h"
#include "toolkit/Platform.h"

namespace {

constexpr int kCounts[] = {1, 4, 16, 64};
constexpr int64_t kPeriodMicros = 1000;
constexpr int kCycles = 200;  // creates and destroys timed
constexpr int kLiveForHeap = 64;

// ---- CPU of the process and of the servers that work for it

// A variable of the environment, empty when unset.
std::string Environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

// A file of a Linux process's record; Wine shows / as Z:.
std::string ReadProcFile(const std::string& pid, const char* name) {
    FILE* file = std::fopen(("Z:\\proc\\" + pid + "\\" + name).c_str(), "rb");
    if (file == nullptr) return "";
    std::string text;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    std::fclose(file);
    return text;
}

// This process's Linux id: the process of our program's name under our
// prefix. Not /proc/self, which the wineserver, opening files for its
// clients, would read as its own.
std::string OwnLinuxPid() {
    char path[MAX_PATH];
    const std::string exe(path, GetModuleFileNameA(nullptr, path, sizeof path));
    const std::string name = exe.substr(exe.find_last_of("\\/") + 1).substr(0, 15);
    const std::string prefix = std::string("WINEPREFIX=") + Environment("WINEPREFIX") + '\0';
    WIN32_FIND_DATAA entry;
    HANDLE found = FindFirstFileA("Z:\\proc\\*", &entry);
    if (found == INVALID_HANDLE_VALUE) return "";
    std::string pid;
    do {
        const std::string candidate = entry.cFileName;
        if (candidate.find_first_not_of("0123456789") != std::string::npos) continue;
        if (ReadProcFile(candidate, "comm") != name + "\n") continue;
        if (ReadProcFile(candidate, "environ").find(prefix) == std::string::npos) continue;
        pid = candidate;
    } while (pid.empty() && FindNextFileA(found, &entry));
    FindClose(found);
    return pid;
}

// User and system time of a Linux process, in ms; Linux counts them in
// clock ticks of 10 ms. -1 when it cannot be read.
double ProcMs(const std::string& pid) {
    if (pid.empty()) return -1;
    const std::string line = ReadProcFile(pid, "stat");
    const size_t at = line.rfind(')');  // the name may hold spaces
    if (at == std::string::npos) return -1;
    unsigned long long utime = 0, stime = 0;
    // After the name: fields 3 to 13, then utime and stime.
    if (std::sscanf(line.c_str() + at + 1, " %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu %llu", &utime,
                    &stime) != 2)
        return -1;
    return (utime + stime) * 10.0;
}

struct TCpu {
    double process = 0, processProc = 0, wineserver = 0, xserver = 0;
};

class TCpuMeter {
public:
    TCpuMeter()
        : self_(OwnLinuxPid()), wineserver_(Environment("KESTRO_WINESERVER_PID")), xserver_(Environment("KESTRO_XSERVER_PID")) {}
    TCpu Now() const { return {ProcessCpuMs(), ProcMs(self_), ProcMs(wineserver_), ProcMs(xserver_)}; }

private:
    std::string self_, wineserver_, xserver_;
};

// ---- one configuration's run

// What one clock (an instance, or the bare wake) delivered in the window.
struct TWindowTicks {
    int ticks = 0, late = 0;
    double perSecond = 0;
};

// Each tick is due on the clock's own 1 ms grid from its start; the count
// begins at the grid point of the window's first tick, so that ticks
// dropped before the window (while the others started) do not make every
// later one look late.
TWindowTicks InWindow(const std::vector<int64_t>& times, int64_t gridStart, int64_t from, int64_t to) {
    TWindowTicks w;
    int64_t due = 0;
    for (int64_t t : times) {
        if (t < from || t > to) continue;
        due = w.ticks == 0 ? gridStart + (t - gridStart) / kPeriodMicros * kPeriodMicros : due + kPeriodMicros;
        ++w.ticks;
        if (t - due > kLateMs * 1000) ++w.late;
    }
    w.perSecond = to > from ? w.ticks / ((to - from) / 1e6) : 0;
    return w;
}

struct TResult {
    std::string name;
    int count = 0;
    double seconds = 0;
    int64_t from = 0, to = 0;  // the window
    TCpu cpuMs;
    std::vector<TWindowTicks> clocks;  // one per instance, or the bare wake's
    int wakes = 0;
};

TResult Named(std::string name, int count) {
    TResult result;
    result.name = std::move(name);
    result.count = count;
    return result;
}

// A mark in a trace of the server's requests (bench/requests-per-wake): a
// named event, whose name the trace shows.
void MarkServerTrace(const std::string& text) {
    CloseHandle(CreateEventA(nullptr, TRUE, FALSE, ("kestro-bench " + text).c_str()));
}

template <typename Seen>
void Measure(TResult& result, const TCpuMeter& meter, double seconds, Seen&& seen) {
    const TCpu before = meter.Now();
    MarkServerTrace("from " + result.name);
    result.from = platform::NowMicros();
    RunMessageLoop(seconds, [&](const MSG& m) { seen(m); });
    result.to = platform::NowMicros();
    MarkServerTrace("to " + result.name + ", wakes " + std::to_string(result.wakes));
    result.seconds = (result.to - result.from) / 1e6;
    const TCpu after = meter.Now();
    result.cpuMs = {after.process - before.process, after.processProc - before.processProc,
                    after.wineserver - before.wineserver, after.xserver - before.xserver};
}

POINT Tiled(int i) { return {10 + (i % 3) * 310, 10 + (i / 3 % 5) * 150}; }

// ---- the bare wake, and the bare wake moving native track bars

// The toolkit's own wake-up (a pool timer posting one wake at a time to a
// hidden window) set afresh at each wake for the next point of a 1 ms grid,
// as the tick source does for one timer; each wake sets every bar one
// position on.
class TBareWake {
public:
    explicit TBareWake(int bars) {
        static const bool registered = [] {
            INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
            return InitCommonControlsEx(&classes) != FALSE;
        }();
        (void)registered;
        for (int i = 0; i < bars; ++i) AddBar(Tiled(i));
        DeliverQueued();
    }
    ~TBareWake() {
        waker_.reset();
        for (HWND host : hosts_) DestroyWindow(host);
        DeliverQueued();
    }

    void Start() {
        startedAt_ = platform::NowMicros();
        waker_ = platform::CreateTickWaker(&TBareWake::Woken, this);
        ArmAt(startedAt_ + kPeriodMicros);
    }

    // Each wake is due at the grid point it was set for.
    TWindowTicks Figures(int64_t from, int64_t to) const {
        TWindowTicks w;
        for (size_t i = 0; i < wakeTimes_.size(); ++i) {
            if (wakeTimes_[i] < from || wakeTimes_[i] > to) continue;
            ++w.ticks;
            if (wakeTimes_[i] - dueTimes_[i] > kLateMs * 1000) ++w.late;
        }
        w.perSecond = to > from ? w.ticks / ((to - from) / 1e6) : 0;
        return w;
    }

private:
    // As the editor holds the controller bar: a window of the editor's size,
    // the bar in its place, so one row of it shows.
    void AddBar(POINT origin) {
        const oracle::TExtent editor = oracle::kEditor.client;
        const oracle::TBox place = oracle::kEditor.controllerBar;
        HWND host = NewHostWindow("bench bars", origin, {300, 140});
        HWND panel = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, editor.width,
                                     editor.height, host, nullptr, GetModuleHandleA(nullptr), nullptr);
        HWND bar = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_HORZ, place.left, place.top,
                                   place.width, place.height, panel, nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(bar, TBM_SETRANGEMAX, TRUE, oracle::kBarMax);
        hosts_.push_back(host);
        bars_.push_back(bar);
    }

    void ArmAt(int64_t due) {
        due_ = due;
        waker_->WakeAt(due);
    }

    static void Woken(void* self) {
        auto* wake = static_cast<TBareWake*>(self);
        wake->wakeTimes_.push_back(platform::NowMicros());
        wake->dueTimes_.push_back(wake->due_);
        wake->position_ = (wake->position_ + 1) % (oracle::kBarMax + 1);
        for (HWND bar : wake->bars_) SendMessageA(bar, TBM_SETPOS, TRUE, wake->position_);
        const int64_t passed = (platform::NowMicros() - wake->startedAt_) / kPeriodMicros;
        wake->ArmAt(wake->startedAt_ + (passed + 1) * kPeriodMicros);
    }

    std::unique_ptr<platform::TTickWaker> waker_;
    std::vector<HWND> hosts_, bars_;
    std::vector<int64_t> wakeTimes_, dueTimes_;
    int64_t startedAt_ = 0;
    int64_t due_ = 0;  // of the wake the waker is set for
    int position_ = 0;
};

TResult RunBareWake(const TCpuMeter& meter, double seconds, int bars) {
    TResult result = Named(bars == 0 ? "wake" : "wake + " + std::to_string(bars) + " bars", bars);
    TBareWake wake(bars);
    wake.Start();
    Measure(result, meter, seconds, [&](const MSG& m) { result.wakes += IsTickWindow(m.hwnd); });
    result.clocks.push_back(wake.Figures(result.from, result.to));
    return result;
}

// ---- running instances, editors shown or hidden

struct TRunning {
    std::unique_ptr<TPlugSession> session;
    std::vector<int64_t> ticks;  // when each controller value came
    int64_t enabledAt = 0;
};

TResult RunInstances(const std::string& module, const TCpuMeter& meter, double seconds, int32_t speed, int count,
                     bool shown) {
    TResult result = Named(std::to_string(count) + (shown ? " shown" : " hidden"), count);
    std::vector<TRunning> running(count);
    for (int i = 0; i < count; ++i) {
        TRunning& r = running[i];
        r.ticks.reserve(static_cast<size_t>(seconds * 1100) + 2000);
        r.session = std::make_unique<TPlugSession>(module, [&r](const THostCall& call) {
            if (call.kind == THostCall::Kind::NotifyControllerValue) r.ticks.push_back(platform::NowMicros());
        }, Tiled(i));
    }
    // The ramp at speed 1 unless given: one controller value a tick (two in
    // a wrap tick, every 655 ticks at speed 100). Each instance's
    // ticks fall due from the dispatch of its own start click.
    for (TRunning& r : running) {
        r.session->StartRamp(speed);
        r.enabledAt = platform::NowMicros();
        DeliverQueued();
    }
    if (!shown)
        for (TRunning& r : running) r.session->HideEditor();
    Measure(result, meter, seconds, [&](const MSG& m) { result.wakes += IsTickWindow(m.hwnd); });
    for (TRunning& r : running) result.clocks.push_back(InWindow(r.ticks, r.enabledAt, result.from, result.to));
    running.clear();
    DeliverQueued();
    return result;
}

// ---- an instance without its editor

struct TLoneInstance {
    double createDestroyMs = 0;  // median of kCycles
    double heapKiBPerInstance = 0;
};

TLoneInstance MeasureLoneInstance(const std::string& path) {
    TPluginModule module(path);
    THostObject host;
    std::vector<double> cycles;
    for (int i = 0; i < kCycles + 5; ++i) {
        const int64_t start = platform::NowMicros();
        { TPlugInstance plug(module, host.Host(), 1); }
        if (i >= 5) cycles.push_back((platform::NowMicros() - start) / 1000.0);  // the first ones warm up
    }
    std::sort(cycles.begin(), cycles.end());
    TResourceMeter meter;
    const uint64_t before = meter.Count().heapBytes;
    std::vector<std::unique_ptr<TPlugInstance>> live;
    for (int i = 0; i < kLiveForHeap; ++i) live.push_back(std::make_unique<TPlugInstance>(module, host.Host(), i + 1));
    const uint64_t after = meter.Count().heapBytes;
    live.clear();
    return {cycles[cycles.size() / 2], (after - before) / 1024.0 / kLiveForHeap};
}

// ---- the table

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percent(double ms, double seconds) { return ms < 0 ? -1 : ms / (10 * seconds); }

double TotalPercent(const TResult& r) {
    const double seconds = r.seconds;
    return Percent(r.cpuMs.processProc, seconds) + std::max(0.0, Percent(r.cpuMs.wineserver, seconds)) +
           std::max(0.0, Percent(r.cpuMs.xserver, seconds));
}

void PrintRow(const TResult& r, const TResult* bars) {
    std::vector<double> rates;
    int ticks = 0;
    double late = 0;
    for (const TWindowTicks& w : r.clocks) {
        rates.push_back(w.perSecond);
        ticks += w.ticks;
        late += w.late;
    }
    const double total = TotalPercent(r);
    std::printf("%-16s  %8.1f  %8.1f  %8.1f  %8.1f  %8.1f  %8.2f  %9.1f  %9.1f  %8.2f  %8.0f  %8.0f\n", r.name.c_str(),
                Percent(r.cpuMs.process, r.seconds), Percent(r.cpuMs.processProc, r.seconds),
                Percent(r.cpuMs.wineserver, r.seconds), Percent(r.cpuMs.xserver, r.seconds), total,
                bars != nullptr && TotalPercent(*bars) > 0 ? total / TotalPercent(*bars) : 0,
                *std::min_element(rates.begin(), rates.end()), Median(rates), ticks > 0 ? 100 * late / ticks : 0,
                r.wakes / r.seconds, r.wakes > 0 ? total * 1e4 * r.seconds / r.wakes : 0);
}

void PrintTable(const std::vector<TResult>& results, const TLoneInstance& lone) {
    std::printf("%-16s  %8s  %8s  %8s  %8s  %8s  %8s  %9s  %9s  %8s  %8s  %8s\n", "config", "proc %", "/proc %",
                "wineserv", "X server", "total %", "x bars", "ticks/s", "ticks/s", "late %", "wakes/s", "us/wake");
    std::printf("%-16s  %8s  %8s  %8s  %8s  %8s  %8s  %9s  %9s  %8s  %8s  %8s\n", "", "(clock)", "", "", "", "", "",
                "(min)", "(median)", "", "", "(total)");
    auto barsFor = [&](int count) -> const TResult* {
        for (const TResult& r : results)
            if (r.name == "wake + " + std::to_string(count) + " bars") return &r;
        return nullptr;
    };
    for (const TResult& r : results) PrintRow(r, r.name.rfind("wake", 0) == 0 ? nullptr : barsFor(r.count));
    std::printf("%-16s  %8.3f\n", "lone create ms", lone.createDestroyMs);
    std::printf("%-16s  %8.2f\n", "lone heap KiB", lone.heapKiBPerInstance);
    std::printf("(CPU: %% of one core; total: the process by /proc, the wineserver and the X server; x bars: total\n"
                " over the wake moving as many bars; ticks/s and late %%: per instance (a bare wake counts as a\n"
                " tick), late: later than 1.5 ms after its due time on its own 1 ms grid from its start click\n"
                " (a bare wake: the grid point it was set for); us/wake: total CPU over the wakes;\n"
                " lone: an instance without its editor, create and destroy (median of %d), heap per live one)\n",
                kCycles);
}

}  // namespace

int main(int argc, char** argv) {
    TUtf8Arguments utf8(argc, argv);
    try {
        const TBenchArguments arguments = ParseBenchArguments(utf8.Count(), utf8.Values(), 2);
        const TCpuMeter meter;
        std::vector<TResult> results;
        results.push_back(RunBareWake(meter, arguments.seconds, 0));
        for (int count : kCounts) {
            results.push_back(RunBareWake(meter, arguments.seconds, count));
            results.push_back(RunInstances(arguments.module, meter, arguments.seconds, arguments.speed, count, true));
            results.push_back(RunInstances(arguments.module, meter, arguments.seconds, arguments.speed, count, false));
        }
        PrintTable(results, MeasureLoneInstance(arguments.module));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "instances: %s\n", e.what());
        return 1;
    }
    return 0;
}
