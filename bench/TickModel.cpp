// How the plugin's 1 ms ticks would come on Windows, modelled in the native
// build: the headless platform wakes the tick source only on a grid of the
// clock, and up to some jitter late, as Windows timers fire on the system's
// clock tick. The ramp runs at speed 1, so every tick reports one controller
// value, and the host takes the modelled time of each; 10 s of modelled time
// take a fraction of a second.
//
//   tick_model [--seconds N]   (default 10)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "KestroPlug.h"
#include "bench/TickFigures.h"
#include "host/HostObject.h"
#include "lfo/TestPlug.h"
#include "oracle/EditorLayout.h"
#include "toolkit/Platform.h"
#include "toolkit/headless/Headless.h"

namespace {

constexpr int64_t kPeriodMicros = 1000;
constexpr int64_t kSecond = 1000000;
constexpr int64_t kClickPhaseMicros = 370;
constexpr TPoint kRamp = oracle::As<TPoint>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                 kStart = oracle::As<TPoint>(oracle::StartSpot());

struct TScenario {
    const char* name;
    headless::TWakeModel wakes;
    int instances = 1;
    int64_t startsApartMicros = 0;  // between the instances' start clicks
    int stallMs = 0;                // the host's thread busy once, halfway
};

// A high-resolution timer wakes at the due time, a pool timer on the grid of
// the system's timer resolution: 1 ms when asked for, else 15.625 ms.
const TScenario kScenarios[] = {
    {"at each due time", {0, 0}},
    {"at the due time, up to 0.5 ms late", {0, 500}},
    {"1 ms grid, up to 0.5 ms late", {1000, 500}},
    {"15.625 ms grid", {15625, 0}},
    {"15.625 ms grid, up to 5 ms late", {15625, 5000}},
    {"due time, 0.5 ms; 16 instances", {0, 500}, 16, kClickPhaseMicros},
    {"1 ms grid, 0.5 ms; host stalls 2 s", {1000, 500}, 1, 0, 2000},
};

// One running instance and the modelled times of its ticks.
struct TInstance {
    THostObject host;
    TKestroPlug* plug = nullptr;
    std::vector<int64_t> ticks;
    int64_t enabledAt = 0;

    void Start() {
        host.OnCall = [this](const THostCall& call) {
            if (call.kind == THostCall::Kind::NotifyControllerValue) ticks.push_back(platform::NowMicros());
        };
        plug = CreatePlugInstance(host.Host(), 1);
        TSynthEditorForm& editor = *static_cast<TTestPlug*>(plug)->Editor();
        for (TPoint p : {kRamp, kStart}) {
            editor.MouseMoveAt(0, p.X, p.Y);
            editor.MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
            editor.MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
        }
        enabledAt = platform::NowMicros();  // the modelled clock stands still in a click
    }
    // Ticks that one wake gave: they share the wake's time.
    int MostPerWake() const {
        int most = 0;
        for (size_t i = 0, j; i < ticks.size(); i = j) {
            for (j = i; j < ticks.size() && ticks[j] == ticks[i];) ++j;
            most = std::max(most, static_cast<int>(j - i));
        }
        return most;
    }
};

// The host calls of a long run are not kept, only their times.
void Advance(std::vector<std::unique_ptr<TInstance>>& instances, int64_t micros) {
    for (int64_t step; micros > 0; micros -= step) {
        step = std::min<int64_t>(micros, 100000);
        headless::AdvanceMicroseconds(step);
        for (auto& i : instances) i->host.ClearCalls();
    }
}

void RunScenario(const TScenario& s, double seconds) {
    headless::Reset();
    headless::SetWakeModel(s.wakes);
    ModuleLoad();
    std::vector<std::unique_ptr<TInstance>> instances;
    // A click comes between the points of a grid: 0.37 ms after a whole
    // second, which is a point of every grid here.
    headless::AdvanceMicroseconds(kSecond - platform::NowMicros() % kSecond + kClickPhaseMicros);
    const int wakesBefore = headless::WakeCount();
    const int64_t start = platform::NowMicros();
    for (int n = 0; n < s.instances; ++n) {
        if (n > 0) Advance(instances, s.startsApartMicros);
        instances.push_back(std::make_unique<TInstance>());
        instances.back()->Start();
    }
    const int64_t runMicros = static_cast<int64_t>(seconds * 1e6) - (platform::NowMicros() - start);
    if (s.stallMs > 0) {
        Advance(instances, runMicros / 2);
        headless::AdvanceMillisecondsInOneWake(s.stallMs);
        Advance(instances, runMicros / 2 - s.stallMs * 1000);
    } else {
        Advance(instances, runMicros);
    }
    const int64_t end = platform::NowMicros();
    const double wakesPerSecond = (headless::WakeCount() - wakesBefore) / ((end - start) / 1e6);

    // Each figure is the worst instance's.
    TTickFigures worst;
    worst.perSecond = 1e9;
    int mostPerWake = 0;
    double firstTickMs = 0;
    for (const auto& i : instances) {
        const TTickFigures f = FiguresOf(i->ticks, i->enabledAt, end, kPeriodMicros);
        worst.perSecond = std::min(worst.perSecond, f.perSecond);
        worst.latenessMedianMs = std::max(worst.latenessMedianMs, f.latenessMedianMs);
        worst.latenessP99Ms = std::max(worst.latenessP99Ms, f.latenessP99Ms);
        worst.latenessMaxMs = std::max(worst.latenessMaxMs, f.latenessMaxMs);
        worst.lateShare = std::max(worst.lateShare, f.lateShare);
        mostPerWake = std::max(mostPerWake, i->MostPerWake());
        if (!i->ticks.empty()) firstTickMs = std::max(firstTickMs, (i->ticks.front() - i->enabledAt) / 1e3);
    }
    std::printf("%-34s  %8.1f", s.name, worst.perSecond);
    // After a stall ticks are dropped, so tick k is no longer due k ms after the start.
    if (s.stallMs > 0) std::printf("  %8s  %8s  %8s  %8s", "-", "-", "-", "-");
    else
        std::printf("  %8.3f  %8.3f  %8.3f  %8.2f", worst.latenessMedianMs, worst.latenessP99Ms, worst.latenessMaxMs,
                    100 * worst.lateShare);
    std::printf("  %8.1f  %6d  %8.3f\n", wakesPerSecond, mostPerWake, firstTickMs);
    for (auto& i : instances) i->plug->DestroyInstance();
    ModuleUnload();
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    if (argc == 3 && std::strcmp(argv[1], "--seconds") == 0) seconds = std::atof(argv[2]);
    else if (argc != 1 || seconds <= 0) {
        std::fprintf(stderr, "usage: tick_model [--seconds N]\n");
        return 2;
    }
    std::printf("%-34s  %8s  %8s  %8s  %8s  %8s  %8s  %6s  %8s\n", "modelled wakes", "ticks/s", "late med", "late p99",
                "late max", "% >1.5ms", "wakes/s", "most/w", "first ms");
    for (const TScenario& s : kScenarios) RunScenario(s, seconds);
    std::printf("(%g s of modelled time each; every figure the worst instance's; lateness in ms after tick k's due\n"
                " time, k ms after its instance's start click; most/w: most ticks one instance got in one wake;\n"
                " first ms: the first tick, ms after the start click)\n",
                seconds);
    return 0;
}
