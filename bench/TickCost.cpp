// Instructions per oscillator tick in the native build, beside the same host
// calls made directly. Run it under callgrind (bench/tick-cost prints the
// table): each measured region is dumped as its own part.
#include <valgrind/callgrind.h>

#include <cstdio>

#include "KestroPlug.h"
#include "lfo/TestPlug.h"
#include "oracle/EditorLayout.h"
#include "oracle/Ranges.h"
#include "toolkit/ModuleEntry.h"

namespace {

// A host that only counts what it receives.
struct TCountingHost {
    TKestroPlugHost host;
    int controllerValues = 0, hints = 0, notices = 0;
};

TCountingHost* Counting(TKestroPlugHost* h) { return reinterpret_cast<TCountingHost*>(h); }

intptr_t KESTRO_CALL Message(TKestroPlugHost*, int32_t, int32_t, int32_t, intptr_t) { return 0; }
int32_t KESTRO_CALL Changed(TKestroPlugHost* h, int32_t, int32_t, int32_t) { return ++Counting(h)->notices; }
int32_t KESTRO_CALL Hint(TKestroPlugHost* h, int32_t, const char*) { return ++Counting(h)->hints; }
int32_t KESTRO_CALL Controller(TKestroPlugHost* h, int32_t, int32_t, int32_t) { return ++Counting(h)->controllerValues; }

const TKestroPlugHostTable kTable = {Message, Changed, Hint, {}, Controller};

constexpr TPoint kStart = oracle::As<TPoint>(oracle::StartSpot());
constexpr int kTicks = 20000;
constexpr int kCreateCycles = 200;

void Release(TSynthEditorForm& e, TPoint p) {
    e.MouseMoveAt(0, p.X, p.Y);
    e.MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
    e.MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
}

void MeasureShape(oracle::TShape shape, int speed) {
    TCountingHost counting{{&kTable, 0, 0, 0}};
    auto* plug = static_cast<TTestPlug*>(CreatePlugInstance(&counting.host, 1));
    TSynthEditorForm& editor = *plug->Editor();
    editor.ScrLFOSPD->SetPosition(speed);
    Release(editor, oracle::As<TPoint>(oracle::ShapeSpot(shape)));
    Release(editor, kStart);

    char label[64];
    std::snprintf(label, sizeof label, "%s speed %d", oracle::ShapeName(shape), speed);
    // Ticks straight into the editor's enabled timers, so only the module's
    // own work is counted, not the test platform's clock. They run inside
    // one way into the module, as a wake's ticks do; what a wake's entry
    // costs is measured on its own (MeasureWakeEntry).
    TTimer* const timers[] = {editor.RampUp, editor.TriUp, editor.SquareUp, editor.TriDown};
    CALLGRIND_ZERO_STATS;
    {
        const TModuleEntry wake;
        for (int i = 0; i < kTicks; ++i)
            for (TTimer* t : timers)
                if (t->Enabled()) t->OnTimer(t);
    }
    CALLGRIND_DUMP_STATS_AT(label);
    std::printf("%s: %d ticks, %d reported moves\n", label, kTicks, counting.notices);
    plug->DestroyInstance();
}

// The host calls of one reported move, made straight, as a baseline.
void MeasureDirectCalls(int moves) {
    TCountingHost counting{{&kTable, 0, 0, 0}};
    TKestroPlugHost* h = &counting.host;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < moves; ++i) {
        NotifyControllerValue(h, 1, 0, i);
        ShowHintText(h, 1, "50%");
        NotifyParamChanged(h, 1, 0, i);
    }
    CALLGRIND_DUMP_STATS_AT("direct host calls");
    std::printf("direct host calls: %d moves\n", moves);
}

// A wake's way into the module and out again, on a thread that has ticks
// (so its record stays), once a wake whatever the ticks it delivers.
void MeasureWakeEntry(int wakes) {
    TCountingHost counting{{&kTable, 0, 0, 0}};
    auto* plug = static_cast<TTestPlug*>(CreatePlugInstance(&counting.host, 1));
    TSynthEditorForm& editor = *plug->Editor();
    Release(editor, oracle::As<TPoint>(oracle::ShapeSpot(oracle::TShape::Ramp)));
    Release(editor, kStart);
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < wakes; ++i) {
        const TModuleEntry wake;
    }
    CALLGRIND_DUMP_STATS_AT("a wake's module entry");
    std::printf("a wake's module entry: %d wakes\n", wakes);
    plug->DestroyInstance();
}

// An instance made and destroyed, its editor never shown, after a few that
// warm up the run-time's heap.
void MeasureCreateDestroy(int cycles) {
    TCountingHost counting{{&kTable, 0, 0, 0}};
    const auto cycle = [&] { static_cast<TTestPlug*>(CreatePlugInstance(&counting.host, 1))->DestroyInstance(); };
    for (int i = 0; i < 5; ++i) cycle();
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < cycles; ++i) cycle();
    CALLGRIND_DUMP_STATS_AT("create and destroy");
    std::printf("create and destroy: %d cycles\n", cycles);
}

}  // namespace

int main() {
    ModuleLoad();
    MeasureCreateDestroy(kCreateCycles);
    for (int speed : {100, int(oracle::kSpeedMax)})
        for (oracle::TShape shape : oracle::kShapes) MeasureShape(shape, speed);
    MeasureDirectCalls(kTicks);
    MeasureWakeEntry(kTicks);
    ModuleUnload();
    return 0;
}
