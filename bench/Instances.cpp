// How the plugin scales with running instances on one host thread, beside
// what the window system costs for the same wakes done bare: a 1 kHz
// pool-timer wake alone, and that wake moving N native track bars, either
// by the plugin's own policy for its bar or at every wake. All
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
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchArguments.h"
#include "bench/PlugSession.h"
#include "bench/ProcessCpu.h"
#include "bench/TraceMark.h"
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

constexpr int kCounts[] = {1, 4, 16, 64, 256};
// A baseline that makes fewer wakes than this a second missed its deadlines.
constexpr double kKeptRate = 990;
constexpr int64_t kPeriodMicros = 1000;
constexpr int kCycles = 200;  // creates and destroys timed
constexpr int kLiveForHeap = 64;

// What every configuration shares.
struct TSetting {
    std::string module;
    double seconds;
    int speed;  // the ramp's steps a tick, and the baselines' a wake
    const TCpuMeter& meter;
};

// ---- one configuration's run

// What one clock (an instance, or the bare wake) delivered in the window.
struct TWindowTicks {
    int ticks = 0;
    int late = 0;           // from the shared grid
    int lateFromClick = 0;  // from the instance's own start click
    double perSecond = 0;
};

// Late is later than kLateMs after the tick's due time, read two ways.
// From the shared grid: the tick source keeps one 1 ms grid for all its
// timers, begun by the first instance's start click, and a tick is due at
// the grid point it belongs to; the count begins at the grid point at or
// before the window's first tick, so that ticks dropped before the window
// (while the others started) do not make every later one look late.
// From the start click: an instance's k-th tick is due k ms after its own
// start click; an instance that joins the shared grid waits up to 1 ms
// more for its first tick, by design, and every later tick keeps that wait.
TWindowTicks InWindow(const std::vector<int64_t>& times, int64_t gridStart, int64_t clickedAt, int64_t from,
                      int64_t to) {
    TWindowTicks w;
    int64_t due = 0, sinceClick = 0;
    for (int64_t t : times) {
        if (t <= clickedAt) continue;
        ++sinceClick;
        if (t < from || t > to) continue;
        due = w.ticks == 0 ? gridStart + (t - gridStart) / kPeriodMicros * kPeriodMicros : due + kPeriodMicros;
        ++w.ticks;
        if (t - due > kLateMs * 1000) ++w.late;
        if (t - (clickedAt + sinceClick * kPeriodMicros) > kLateMs * 1000) ++w.lateFromClick;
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

template <typename Seen>
void Measure(TResult& result, const TCpuMeter& meter, double seconds, Seen&& seen) {
    std::fprintf(stderr, "instances: %s\n", result.name.c_str());  // the run's progress
    const TCpu before = meter.Now();
    MarkInServerTrace(result.name + " begin");
    result.from = platform::NowMicros();
    RunMessageLoop(seconds, [&](const MSG& m) { seen(m); });
    result.to = platform::NowMicros();
    MarkInServerTrace(result.name + " end " + std::to_string(result.wakes));
    result.seconds = (result.to - result.from) / 1e6;
    result.cpuMs = meter.Now() - before;
}

POINT Tiled(int i) { return {10 + (i % 3) * 310, 10 + (i / 3 % 5) * 150}; }

// ---- the bare wake, and the bare wake moving native track bars

// How the bars follow the wake: every wake moves each bar (the redrawing
// TBM_SETPOS), or as the plugin's own bar does: only when its thumb would
// land on another pixel, and at most once a display frame.
enum class TBarPolicy { EveryWake, ThumbPixelOnceAFrame };

// Microseconds of one frame of the display.
int64_t FrameMicros() {
    HDC screen = GetDC(nullptr);
    const int hz = GetDeviceCaps(screen, VREFRESH);
    ReleaseDC(nullptr, screen);
    return 1000000 / (hz > 1 ? hz : 60);
}

// A native track bar placed as the editor holds the controller bar: in a
// window of the editor's size, so that one row of it shows.
class TBenchBar {
public:
    explicit TBenchBar(POINT origin) {
        const oracle::TExtent editor = oracle::kEditor.client;
        const oracle::TBox place = oracle::kEditor.controllerBar;
        host_ = NewHostWindow("bench bars", origin, {300, 140});
        HWND panel = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, editor.width,
                                     editor.height, host_, nullptr, GetModuleHandleA(nullptr), nullptr);
        bar_ = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_HORZ, place.left, place.top,
                               place.width, place.height, panel, nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(bar_, TBM_SETRANGEMAX, TRUE, oracle::kBarMax);
        RECT channel = {};
        SendMessageA(bar_, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
        channelWidth_ = std::max<LONG>(1, channel.right - channel.left);
    }
    ~TBenchBar() { DestroyWindow(host_); }
    TBenchBar(const TBenchBar&) = delete;
    TBenchBar& operator=(const TBenchBar&) = delete;

    void Follow(int position, TBarPolicy policy, int64_t now, int64_t frame) {
        if (policy == TBarPolicy::ThumbPixelOnceAFrame &&
            (Pixel(position) == Pixel(shown_) || now - shownAt_ < frame))
            return;
        SendMessageA(bar_, TBM_SETPOS, TRUE, position);
        shown_ = position;
        shownAt_ = now;
    }

private:
    int Pixel(int position) const { return static_cast<int>(int64_t{position} * channelWidth_ / oracle::kBarMax); }

    HWND host_ = nullptr, bar_ = nullptr;
    int channelWidth_ = 1;
    int shown_ = 0;
    int64_t shownAt_ = 0;
};

// The toolkit's own wake-up (a pool timer posting one wake at a time to a
// hidden window) set afresh at each wake for the next point of a 1 ms grid,
// as the tick source does for one timer; each wake sets every bar one
// position on.
class TBareWake {
public:
    TBareWake(int bars, TBarPolicy policy, int step) : policy_(policy), step_(step), frame_(FrameMicros()) {
        static const bool registered = [] {
            INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
            return InitCommonControlsEx(&classes) != FALSE;
        }();
        (void)registered;
        for (int i = 0; i < bars; ++i) bars_.push_back(std::make_unique<TBenchBar>(Tiled(i)));
        DeliverQueued();
    }
    ~TBareWake() {
        waker_.reset();
        bars_.clear();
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
        w.lateFromClick = w.late;
        w.perSecond = to > from ? w.ticks / ((to - from) / 1e6) : 0;
        return w;
    }

private:
    void ArmAt(int64_t due) {
        due_ = due;
        waker_->WakeAt(due);
    }

    static void Woken(void* self) {
        auto* wake = static_cast<TBareWake*>(self);
        const int64_t now = platform::NowMicros();
        wake->wakeTimes_.push_back(now);
        wake->dueTimes_.push_back(wake->due_);
        wake->position_ += wake->step_;
        if (wake->position_ > oracle::kBarMax) wake->position_ = 0;
        for (auto& bar : wake->bars_) bar->Follow(wake->position_, wake->policy_, now, wake->frame_);
        const int64_t passed = (platform::NowMicros() - wake->startedAt_) / kPeriodMicros;
        wake->ArmAt(wake->startedAt_ + (passed + 1) * kPeriodMicros);
    }

    TBarPolicy policy_;
    int step_;  // positions a wake
    int64_t frame_;
    std::unique_ptr<platform::TTickWaker> waker_;
    std::vector<std::unique_ptr<TBenchBar>> bars_;
    std::vector<int64_t> wakeTimes_, dueTimes_;
    int64_t startedAt_ = 0;
    int64_t due_ = 0;  // of the wake the waker is set for
    int position_ = 0;
};

std::string BaselineName(int bars, TBarPolicy policy) {
    if (bars == 0) return "wake";
    return "wake + " + std::to_string(bars) + (policy == TBarPolicy::EveryWake ? " bars" : " policy");
}

TResult RunBareWake(const TSetting& setting, int bars, TBarPolicy policy) {
    TResult result = Named(BaselineName(bars, policy), bars);
    TBareWake wake(bars, policy, setting.speed);
    wake.Start();
    Measure(result, setting.meter, setting.seconds, [&](const MSG& m) { result.wakes += IsTickWindow(m.hwnd); });
    result.clocks.push_back(wake.Figures(result.from, result.to));
    return result;
}

// ---- running instances, editors shown or hidden

struct TRunning {
    std::unique_ptr<TPlugSession> session;
    std::vector<int64_t> ticks;  // when each controller value came
    int64_t enabledAt = 0;
};

TResult RunInstances(const TSetting& setting, int count, bool shown) {
    TResult result = Named(std::to_string(count) + (shown ? " shown" : " hidden"), count);
    std::vector<TRunning> running(count);
    for (int i = 0; i < count; ++i) {
        TRunning& r = running[i];
        r.ticks.reserve(static_cast<size_t>(setting.seconds * 1100) + 2000);
        r.session = std::make_unique<TPlugSession>(setting.module, [&r](const THostCall& call) {
            if (call.kind == THostCall::Kind::NotifyControllerValue) r.ticks.push_back(platform::NowMicros());
        }, Tiled(i));
    }
    // The ramp at speed 1 unless given: one controller value a tick (two in
    // a wrap tick, every 655 ticks at speed 100). Each instance's ticks fall
    // due from the dispatch of its own start click.
    for (TRunning& r : running) {
        r.session->StartRamp(setting.speed);
        r.enabledAt = platform::NowMicros();
        Settle();
    }
    if (!shown)
        for (TRunning& r : running) r.session->HideEditor();
    Measure(result, setting.meter, setting.seconds, [&](const MSG& m) { result.wakes += IsTickWindow(m.hwnd); });
    const int64_t gridStart = running.front().enabledAt;
    for (TRunning& r : running)
        result.clocks.push_back(InWindow(r.ticks, gridStart, r.enabledAt, result.from, result.to));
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

double Percent(double ms, double seconds) { return ms < 0 ? -1 : ms / (10 * seconds); }

double TotalPercent(const TResult& r) { return Percent(r.cpuMs.TotalMs(), r.seconds); }

double MinRate(const TResult& r) {
    double rate = r.clocks.empty() ? 0 : r.clocks.front().perSecond;
    for (const TWindowTicks& w : r.clocks) rate = std::min(rate, w.perSecond);
    return rate;
}

bool IsBaseline(const TResult& r) { return r.name.rfind("wake", 0) == 0; }

// A ratio over a baseline, or "-" where there is none or it missed its
// deadlines: a baseline that did less work than the plugin is none.
std::string RatioOver(const TResult& r, const TResult* baseline) {
    if (baseline == nullptr || MinRate(*baseline) < kKeptRate || TotalPercent(*baseline) <= 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", TotalPercent(r) / TotalPercent(*baseline));
    return text;
}

struct TBaselines {
    const TResult *wake, *policy, *bars;
};

void PrintRow(const TResult& r, const TBaselines& b) {
    int ticks = 0, late = 0, lateFromClick = 0;
    for (const TWindowTicks& w : r.clocks) {
        ticks += w.ticks;
        late += w.late;
        lateFromClick += w.lateFromClick;
    }
    const double total = TotalPercent(r);
    std::printf("%-18s  %7.1f  %7.1f  %7.1f  %7.1f  %7.1f  %8.1f  %7.2f  %7.2f  %7.0f  %7.0f  %7s  %7s  %7s\n",
                r.name.c_str(), total, Percent(r.cpuMs.process, r.seconds), Percent(r.cpuMs.processProc, r.seconds),
                Percent(r.cpuMs.wineserver, r.seconds), Percent(r.cpuMs.xserver, r.seconds), MinRate(r),
                ticks > 0 ? 100.0 * late / ticks : 0, ticks > 0 ? 100.0 * lateFromClick / ticks : 0,
                r.wakes / r.seconds, r.wakes > 0 ? total * 1e4 * r.seconds / r.wakes : 0,
                IsBaseline(r) ? "" : RatioOver(r, b.wake).c_str(), IsBaseline(r) ? "" : RatioOver(r, b.policy).c_str(),
                IsBaseline(r) ? "" : RatioOver(r, b.bars).c_str());
}

void PrintTable(const std::vector<TResult>& results, const TLoneInstance& lone, int speed) {
    std::printf("%-18s  %7s  %7s  %7s  %7s  %7s  %8s  %7s  %7s  %7s  %7s  %7s  %7s  %7s\n", "config", "total %",
                "proc %", "/proc %", "winesrv", "X srv", "ticks/s", "late %", "late %", "wakes/s", "us/wake",
                "x wake", "x policy", "x bars");
    std::printf("%-18s  %7s  %7s  %7s  %7s  %7s  %8s  %7s  %7s  %7s  %7s  %7s  %7s  %7s\n", "", "", "(clock)", "",
                "", "", "(min)", "(grid)", "(click)", "", "(total)", "", "", "");
    auto named = [&](const std::string& name) -> const TResult* {
        for (const TResult& r : results)
            if (r.name == name) return &r;
        return nullptr;
    };
    for (const TResult& r : results)
        PrintRow(r, {named("wake"), named(BaselineName(r.count, TBarPolicy::ThumbPixelOnceAFrame)),
                     named(BaselineName(r.count, TBarPolicy::EveryWake))});
    std::printf("%-18s  %7.3f\n", "lone create ms", lone.createDestroyMs);
    std::printf("%-18s  %7.2f\n", "lone heap KiB", lone.heapKiBPerInstance);
    std::printf("(the ramp at speed %d, the baselines' bars moved as far a wake; CPU: %% of one core; total:\n"
                " the process by /proc, the wineserver and the X server; wake: a bare 1 kHz wake; policy: the wake\n"
                " moving as many native bars as the plugin moves its own, only when the thumb's pixel changes and\n"
                " at most once a frame; bars: the wake moving every bar at every wake; x: total over that\n"
                " baseline's, - where the baseline made fewer than %.0f wakes a second (it missed its deadlines and\n"
                " did less work); ticks/s and late %%: per instance (a bare wake counts as a tick); late: later\n"
                " than %.1f ms after its due time, (grid): due on the one 1 ms grid the tick source keeps, begun by\n"
                " the first start click, (click): the k-th tick due k ms after the instance's own start click\n"
                " (joining the shared grid waits up to 1 ms more, by design); a baseline's wake is due at the grid\n"
                " point it was set for; us/wake: total CPU over the wakes; lone: an instance without its editor,\n"
                " create and destroy (median of %d), heap per live one)\n",
                speed, kKeptRate, kLateMs, kCycles);
}

}  // namespace

int main(int argc, char** argv) {
    TUtf8Arguments utf8(argc, argv);
    try {
        const TBenchArguments arguments = ParseBenchArguments(utf8.Count(), utf8.Values(), 2);
        const TCpuMeter meter;
        const TSetting setting{arguments.module, arguments.seconds, arguments.speed, meter};
        std::vector<TResult> results;
        results.push_back(RunBareWake(setting, 0, TBarPolicy::EveryWake));
        for (int count : kCounts) {
            if (count > arguments.upTo) break;
            results.push_back(RunBareWake(setting, count, TBarPolicy::ThumbPixelOnceAFrame));
            results.push_back(RunBareWake(setting, count, TBarPolicy::EveryWake));
            results.push_back(RunInstances(setting, count, true));
            results.push_back(RunInstances(setting, count, false));
        }
        PrintTable(results, MeasureLoneInstance(arguments.module), setting.speed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "instances: %s\n", e.what());
        return 1;
    }
    return 0;
}
