// Instructions per tick per instance with the tick source delivering: N
// instances run the ramp at speed 1 (one reported move a tick) and the
// headless clock wakes the thread's one source every millisecond, so the
// source's own delivery is counted with the ticks. Run it under callgrind
// (bench/source-cost prints the table): each count is dumped as its own part.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <vector>

#include "KestroPlug.h"
#include "lfo/TestPlug.h"
#include "oracle/EditorLayout.h"
#include "toolkit/headless/Headless.h"

namespace {

// A host that only counts what it receives.
struct TCountingHost {
    TKestroPlugHost host;
    int controllerValues = 0;
};

intptr_t KESTRO_CALL Message(TKestroPlugHost*, int32_t, int32_t, int32_t, intptr_t) { return 0; }
int32_t KESTRO_CALL Changed(TKestroPlugHost*, int32_t, int32_t, int32_t) { return 0; }
int32_t KESTRO_CALL Hint(TKestroPlugHost*, int32_t, const char*) { return 0; }
int32_t KESTRO_CALL Controller(TKestroPlugHost* h, int32_t, int32_t, int32_t) {
    return ++reinterpret_cast<TCountingHost*>(h)->controllerValues;
}

const TKestroPlugHostTable kTable = {Message, Changed, Hint, {}, Controller};

constexpr int kCounts[] = {1, 4, 16, 64, 256};
constexpr int kTicksPerCount = 51200;  // ticks of all instances together
constexpr int kWarmUpMs = 5;

void Release(TSynthEditorForm& e, TPoint p) {
    e.MouseMoveAt(0, p.X, p.Y);
    e.MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
    e.MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
}

void MeasureInstances(int count) {
    std::vector<TCountingHost> hosts(count, TCountingHost{{&kTable, 0, 0, 0}});
    std::vector<TKestroPlug*> plugs;
    for (TCountingHost& h : hosts) {
        auto* plug = static_cast<TTestPlug*>(CreatePlugInstance(&h.host, 1));
        TSynthEditorForm& editor = *plug->Editor();
        Release(editor, oracle::As<TPoint>(oracle::ShapeSpot(oracle::TShape::Ramp)));
        Release(editor, oracle::As<TPoint>(oracle::StartSpot()));
        plugs.push_back(plug);
    }
    headless::AdvanceMilliseconds(kWarmUpMs);
    const int ms = kTicksPerCount / count;
    int before = 0;
    for (const TCountingHost& h : hosts) before += h.controllerValues;
    char label[64];
    std::snprintf(label, sizeof label, "%d instances", count);
    CALLGRIND_ZERO_STATS;
    headless::AdvanceMilliseconds(ms);
    CALLGRIND_DUMP_STATS_AT(label);
    int ticks = -before;
    for (const TCountingHost& h : hosts) ticks += h.controllerValues;
    std::printf("%s: %d ticks in %d wakes\n", label, ticks, ms);
    for (TKestroPlug* plug : plugs) plug->DestroyInstance();
}

}  // namespace

int main() {
    ModuleLoad();
    for (int count : kCounts) MeasureInstances(count);
    ModuleUnload();
    return 0;
}
