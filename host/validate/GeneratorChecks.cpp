// The generator as a user runs it: a speed dragged on the native scroll
// bar, a shape picked and the generator started and stopped with mouse
// messages on the editor. The host's stream must be made of reported moves
// (controller value, hint, notice of one position), follow the shape's wave
// tick by tick from where the bar stood, and end at the stop.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>

#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "oracle/EditorLayout.h"
#include "oracle/Generator.h"
#include "sdk/Def.h"

namespace {

using oracle::TShape;

constexpr int32_t kTopSpeed = oracle::kSpeedMax;
constexpr POINT kStart = oracle::As<POINT>(oracle::StartSpot());  // the stop button lies there once started
constexpr int kRunMs = 300;
constexpr int kAfterStopMs = 60;
// The thumb lands on a whole pixel: some hundred speeds to a pixel.
constexpr int32_t kSpeedSlack = 400;

struct TShapeRun {
    TShape shape;
    int32_t leastSpeed;  // so that a run holds several cycles
};

const TShapeRun kRuns[] = {
    {TShape::Square, 2700},
    {TShape::Ramp, 2000},
    {TShape::Triangle, 2000},
};

// Presses on the thumb, moves to where the speed lies and lets go there:
// the native control's own tracking loop takes the queued move and release.
int32_t DragSpeedTo(HWND scroll, int32_t speed) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    GetScrollBarInfo(scroll, OBJID_CLIENT, &info);
    RECT client;
    GetClientRect(scroll, &client);
    const int thumb = info.xyThumbBottom - info.xyThumbTop;
    const int trough = client.right - 2 * info.dxyLineButton - thumb;
    const int y = client.bottom / 2, grip = (info.xyThumbTop + info.xyThumbBottom) / 2;
    const int to = info.dxyLineButton + thumb / 2 + int(int64_t(speed) * trough / kTopSpeed);
    PostDrag(scroll, {grip, y}, {to, y});
    DeliverQueued();
    return GetScrollPos(scroll, SB_CTL);
}

// The positions of the reported moves; empty text when the stream is made of
// them, else what broke it.
std::string ReadMoves(const std::vector<THostCall>& calls, int32_t tag, std::vector<int32_t>& moves) {
    for (size_t i = 0; i < calls.size(); i += 3) {
        const int32_t position = i + 2 < calls.size() ? calls[i + 2].value : 0;
        const std::vector<THostCall> expected = ReportedMove(tag, position);
        const std::vector<THostCall> got(calls.begin() + long(i), calls.begin() + long(std::min(i + 3, calls.size())));
        if (got != expected)
            return "call " + std::to_string(i) + " of " + std::to_string(calls.size()) + " begins " + CallsText(got);
        moves.push_back(position);
    }
    return "";
}

class TGeneratorChecks final : public TCheckGroup {
public:
    explicit TGeneratorChecks(TGroupSetup& setup) : module_(setup.modulePath), host_(windows_.Make(0)) {}

    void Round(TRound& round) override {
        std::vector<const TShapeRun*> runs;
        for (const TShapeRun& run : kRuns) runs.push_back(&run);
        round.random.Shuffle(runs);
        for (const TShapeRun* run : runs) Run(round, run->shape, round.random.Between(run->leastSpeed, kTopSpeed));
    }

private:
    void Run(TRound& round, TShape shape, int32_t wantedSpeed) {
        TCheckReport& report = round.report;
        TPlugUnderTest plug(module_, int32_t(round.random.Next()), host_);
        plug.ShowEditorIn(host_);
        DeliverQueued();
        const HWND editor = plug.EditorWindow(), scroll = ChildOfClass(editor, "ScrollBar"),
                   bar = ChildOfClass(editor, TRACKBAR_CLASSA);
        if (!report.Check("the editor has its speed scroll bar and controller bar", scroll && bar,
                          [] { return std::make_pair("both windows", "not both"); }))
            return;
        plug.Host().ClearCalls();
        const int32_t speed = DragSpeedTo(scroll, wantedSpeed);
        report.Check("dragging the speed scroll bar's thumb sets the speed", std::abs(speed - wantedSpeed) <= kSpeedSlack,
                     [&] { return std::make_pair(std::to_string(wantedSpeed) + " or near it", std::to_string(speed)); });
        ClickAt(editor, oracle::As<POINT>(oracle::ShapeSpot(shape)));
        report.Same("picking a shape and a speed tells the host nothing", "no calls", CallsText(plug.Calls()));
        plug.Host().ClearCalls();

        std::vector<double> times;
        plug.Host().OnCall = [&](const THostCall&) {
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
        };
        const auto started = std::chrono::steady_clock::now();
        ClickAt(editor, kStart);
        DeliverFor(kRunMs);
        ClickAt(editor, kStart);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        DeliverFor(kAfterStopMs);
        const size_t atStop = plug.Calls().size();
        DeliverFor(kAfterStopMs);
        plug.Host().OnCall = nullptr;
        const std::vector<THostCall> calls = plug.Calls();
        const std::string name = oracle::ShapeName(shape);
        const std::string run = " (the " + name + " at speed " + std::to_string(speed) + ")";
        report.Same("stop ends the stream", std::to_string(atStop) + " calls" + run,
                    std::to_string(calls.size()) + " calls" + run);

        std::vector<int32_t> moves;
        const std::string broken =
            ReadMoves(std::vector<THostCall>(calls.begin(), calls.begin() + long(atStop)), plug.Tag(), moves);
        report.Clean("each reported move is NotifyControllerValue, ShowHintText and NotifyParamChanged of one position",
                     "only such triples" + run, broken);
        report.Check("the " + name + " reports moves while it runs", !moves.empty(),
                     [&] { return std::make_pair("moves in " + std::to_string(kRunMs) + " ms" + run, "none"); });
        int64_t ticks = 0;
        const std::string off = oracle::FollowGenerator(moves, {.shape = shape, .speed = speed}, ticks);
        report.Clean("the " + name + "'s stream follows its wave tick by tick from 500",
                     "the wave's moves" + run, off);
        if (!moves.empty()) {
            const int32_t last = moves.back();
            report.Same("after the stop, the bar and the stored value stand at the last move",
                        std::to_string(last) + " and " + std::to_string(last),
                        std::to_string(SendMessageA(bar, TBM_GETPOS, 0, 0)) + " and " +
                            std::to_string(plug.HandleParam(0, 0, PF_GetValue)));
        }
        if (round.number == 0 && off.empty()) {
            char figures[160];
            std::snprintf(figures, sizeof figures,
                          "%s at speed %d: %zu moves in %lld ticks in %.3f s, %.0f ticks a second", name.c_str(),
                          int(speed), moves.size(), static_cast<long long>(ticks), seconds, double(ticks) / seconds);
            report.Info(figures);
        }
    }

    TLoadedPlugModule module_;
    THostWindows windows_;
    HWND host_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeGeneratorChecks(TGroupSetup& setup) {
    return std::make_unique<TGeneratorChecks>(setup);
}
