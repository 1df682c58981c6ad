// A host that ends an instance from inside a call the module makes to it,
// under the real window system: the one that called or another, inside a
// generator tick (the ramp's wrap, whose second move comes after the end),
// the native controller bar's own handling of a click, a HandleParam of the
// host's, an IdleTick's hint and a state load. After
// the end no call carries the ended instance's tag, its editor is hidden at
// once and its window gone when the module's call returns, and the other
// instance's generator runs on, as does a bystander's through the whole
// group (which also keeps one tick source, and its pool timer, throughout).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "host/MemoryStream.h"
#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"

namespace {

using Kind = THostCall::Kind;

constexpr POINT kRamp = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                kTriangle = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Triangle)),
                kStart = oracle::As<POINT>(oracle::StartSpot());
constexpr POINT kOnBar = oracle::As<POINT>(oracle::OnControllerBar(58));
constexpr int kWaitMs = 400;  // for a generator's call to come

enum class TRoad { RampWrap, TriangleTick, BarClick, HostHandleParam, IdleTickHint, StateLoad };

struct TRoadCase {
    const char* name;
    TRoad road;
    std::vector<Kind> endKinds;  // the calls of the road's first change, in order
};

const TRoadCase kRoads[] = {
    {"the ramp's wrap tick", TRoad::RampWrap, {Kind::NotifyControllerValue, Kind::ShowHintText, Kind::NotifyParamChanged}},
    {"a triangle tick", TRoad::TriangleTick, {Kind::NotifyControllerValue, Kind::ShowHintText, Kind::NotifyParamChanged}},
    {"a click on the controller bar's channel", TRoad::BarClick,
     {Kind::NotifyControllerValue, Kind::ShowHintText, Kind::NotifyParamChanged}},
    {"HandleParam(SetValue|ShowHint)", TRoad::HostHandleParam, {Kind::NotifyControllerValue, Kind::ShowHintText}},
    {"IdleTick's hint", TRoad::IdleTickHint, {Kind::ShowHintText}},
    {"a state load", TRoad::StateLoad, {Kind::NotifyControllerValue}},
};

void Start(TPlugUnderTest& plug, POINT shape) {
    ClickAt(plug.EditorWindow(), shape);
    ClickAt(plug.EditorWindow(), kStart);
}

class TEndingChecks final : public TCheckGroup {
public:
    explicit TEndingChecks(TGroupSetup& setup)
        : module_(setup.modulePath),
          hostWindows_{windows_.Make(0), windows_.Make(1), windows_.Make(2)},
          bystander_(module_, 0x5EE, hostWindows_[2]) {
        bystander_.ShowEditorIn(hostWindows_[2]);
        DeliverQueued();
        Start(bystander_, kRamp);
    }

    void Round(TRound& round) override {
        for (const TRoadCase& road : kRoads)
            for (bool endsCaller : {true, false}) {
                bystander_.Host().ClearCalls();
                Run(round, road, endsCaller);
                const bool ticked = std::any_of(bystander_.Calls().begin(), bystander_.Calls().end(),
                                                [](const THostCall& c) { return c.kind == Kind::NotifyControllerValue; });
                round.report.Check("a bystander's generator runs on through every end inside a call", ticked, [&] {
                    return std::make_pair(std::string("its ramp's moves during ") + road.name, std::string("none"));
                });
            }
        bystander_.Host().ClearCalls();
        SetCursorPos(1000, 740);
    }

private:
    void Run(TRound& round, const TRoadCase& road, bool endsCaller) {
        TCheckReport& report = round.report;
        // The caller is the newer, so that the hints go out through it.
        auto other = std::make_unique<TPlugUnderTest>(module_, int32_t(round.random.Next() | 1), hostWindows_[1]);
        auto caller = std::make_unique<TPlugUnderTest>(module_, int32_t(round.random.Next() & ~1), hostWindows_[0]);
        other->ShowEditorIn(hostWindows_[1]);
        caller->ShowEditorIn(hostWindows_[0]);
        DeliverQueued();
        Start(*other, kRamp);
        Prepare(road.road, *caller);
        DeliverQueued();
        caller->Host().ClearCalls();
        other->Host().ClearCalls();

        std::unique_ptr<TPlugUnderTest>& victim = endsCaller ? caller : other;
        const HWND victimEditor = victim->EditorWindow();
        const Kind kind = round.random.Pick(road.endKinds);
        const std::string context = std::string(" (") + (endsCaller ? "itself" : "the other instance") +
                                    " ended inside the caller's " + HostCallKindName(kind) + " from " + road.name + ")";
        bool ended = false, hiddenAtOnce = false;
        size_t victimCallsAtEnd = 0;
        caller->Host().OnCall = [&](const THostCall& call) {
            if (ended || call.kind != kind) return;
            ended = true;
            victim->Destroy();
            hiddenAtOnce = !IsWindowVisible(victimEditor);
            victimCallsAtEnd = victim->Calls().size();
        };
        Act(road.road, *caller);
        for (int waited = 0; !ended && waited < kWaitMs; waited += 10) DeliverFor(10);
        caller->Host().OnCall = nullptr;
        if (!report.Check("the host's end inside a call is reached", ended,
                          [&] { return std::make_pair("the call" + context, std::string("none came")); }))
            return;
        DeliverFor(30);
        report.Check("an instance ended inside a call hides its editor at once", hiddenAtOnce,
                     [&] { return std::make_pair("hidden" + context, std::string("still shown")); });
        report.Check("an instance ended inside a call has no window once the call returns", !IsWindow(victimEditor),
                     [&] { return std::make_pair("no window" + context, std::string("the window still there")); });
        const std::vector<THostCall>& late = victim->Calls();
        report.Same("no host call carries an ended instance's tag", "no calls after the end" + context,
                    late.size() == victimCallsAtEnd
                        ? "no calls after the end" + context
                        : CallsText(std::vector<THostCall>(late.begin() + long(victimCallsAtEnd), late.end())));

        TPlugUnderTest& survivor = endsCaller ? *other : *caller;
        survivor.Host().ClearCalls();
        DeliverFor(50);
        const bool ticks = std::any_of(survivor.Calls().begin(), survivor.Calls().end(),
                                       [](const THostCall& c) { return c.kind == Kind::NotifyControllerValue; });
        report.Check("the other instance's generator runs on after an end inside a call", ticks || !endsCaller,
                     [&] { return std::make_pair("its ramp's moves" + context, std::string("none")); });
        survivor.Host().ClearCalls();
        DeliverQueued();
        survivor.Host().ClearCalls();
        survivor.HandleParam(0, 700, PF_SetValue | PF_NoControllerOut | PF_ShowHint);
        report.Same("the instance left answers the host after an end inside a call",
                    CallsText({HintCall(survivor.Tag(), "1%")}), CallsText(survivor.Calls()));
    }

    void Prepare(TRoad road, TPlugUnderTest& caller) {
        if (road == TRoad::RampWrap) caller.HandleParam(0, kBarMax, PF_SetValue | PF_SetControl | PF_NoControllerOut);
        if (road == TRoad::IdleTickHint) {  // from a control without a hint, so that the bar's is a change
            const POINT aside = ScreenPointOf(caller.EditorWindow(), oracle::As<POINT>(oracle::BareSpot()));
            SetCursorPos(aside.x, aside.y);
            caller.IdleTick();
        }
    }

    void Act(TRoad road, TPlugUnderTest& caller) {
        switch (road) {
            case TRoad::RampWrap: Start(caller, kRamp); break;
            case TRoad::TriangleTick: Start(caller, kTriangle); break;
            case TRoad::BarClick: {  // the native control moves a page inside its own button-down
                const HWND bar = ChildOfClass(caller.EditorWindow(), TRACKBAR_CLASSA);
                ClickAt(bar, {kOnBar.x + 120, 12});
                break;
            }
            case TRoad::HostHandleParam: caller.HandleParam(0, 30000, PF_SetValue | PF_ShowHint); break;
            case TRoad::IdleTickHint: {
                const POINT bar = ScreenPointOf(caller.EditorWindow(), kOnBar);
                SetCursorPos(bar.x, bar.y);
                caller.IdleTick();
                break;
            }
            case TRoad::StateLoad: {
                TMemoryStream state({0x39, 0x30, 0, 0});
                caller.PersistState(&state, false);
                break;
            }
        }
    }

    TLoadedPlugModule module_;
    THostWindows windows_;
    HWND hostWindows_[3];
    TPlugUnderTest bystander_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeEndingChecks(TGroupSetup& setup) { return std::make_unique<TEndingChecks>(setup); }
