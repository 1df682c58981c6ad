// A host that runs a loop of its own inside a call the module makes to it:
// a modal message box, a modal dialog or a plain message pump, for a while,
// inside a generator tick of one instance or inside the native controller
// bar's handling of a click. Two instances run the ramp at speed 1, so
// every tick reports one controller value: every running generator ticks on
// through the loop, and no burst comes when the loop ends.
// The instance whose own tick the host loops in gets no tick inside it and
// goes on afterwards.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "host/drive/ChildWindows.h"
#include "host/drive/HostClock.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "oracle/EditorLayout.h"

namespace {

using Kind = THostCall::Kind;

constexpr POINT kRamp = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                kStart = oracle::As<POINT>(oracle::StartSpot()),
                kOnBar = oracle::As<POINT>(oracle::OnControllerBar(58));
constexpr int kLoopMs = 250;
constexpr int kAfterMs = 60;
constexpr int kWaitMs = 2000;  // for the call the host loops in, on a machine however busy
constexpr int kTicksBeforeLoop = 20;
constexpr double kLeastTickShare = 10;  // of the loop's milliseconds, in ticks
// A wake after the thread was busy catches up the ticks that fell due
// meanwhile at once: as many as the milliseconds the thread gave no tick
// before that wake (Wine may hold it for tens of them as a box goes, on
// either side of the loop's return), and this many more. A loop that
// stopped the ticks gives 50 at once, as far back as a wake catches up.
constexpr double kBurstMs = 3;
constexpr size_t kBurstSlack = 8;

enum class TLoop { MessageBox, Dialog, Pump };
enum class TInside { OwnTick, BarClick };

struct TLoopCase {
    const char* name;
    TLoop loop;
};
struct TInsideCase {
    const char* name;
    TInside inside;
};

const TLoopCase kLoops[] = {{"a modal message box", TLoop::MessageBox},
                            {"a modal dialog", TLoop::Dialog},
                            {"a message pump", TLoop::Pump}};
const TInsideCase kInsides[] = {{"a tick of one instance's generator", TInside::OwnTick},
                                {"a click on one instance's controller bar", TInside::BarClick}};

BOOL CALLBACK EndIfBox(HWND window, LPARAM) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && IsWindowVisible(window)) EndDialog(window, IDOK);
    return TRUE;
}

// The box's own loop serves this thread timer, which ends the box.
void CALLBACK EndBox(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    EnumThreadWindows(GetCurrentThreadId(), EndIfBox, 0);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetTimer(dialog, 1, static_cast<UINT>(lParam), nullptr);
        return TRUE;
    }
    if (message == WM_TIMER) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// An empty dialog made from memory: no menu, the system's class, no title.
struct alignas(4) TEmptyDialog {
    DLGTEMPLATE head{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 0, 120, 40};
    WORD menu = 0, windowClass = 0, title = 0;
};

void RunHostLoop(TLoop loop, HWND owner) {
    switch (loop) {
        case TLoop::MessageBox:
            SetTimer(nullptr, 0, kLoopMs, EndBox);
            MessageBoxA(owner, "a box the host opened", "host", MB_OK);
            return;
        case TLoop::Dialog: {
            static const TEmptyDialog dialog;
            DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &dialog.head, owner, DialogProc, kLoopMs);
            return;
        }
        case TLoop::Pump: {
            const double end = NowMs() + kLoopMs;
            for (double now = NowMs(); now < end; now = NowMs()) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now) + 1, QS_ALLINPUT);
                for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) {
                    TranslateMessage(&m);
                    DispatchMessageA(&m);
                }
            }
            return;
        }
    }
}

// Values that came within kBurstMs of each other, and how many a catch-up
// may bring there.
struct TBurst {
    size_t values = 0, allowed = 0;
    long Excess() const { return long(values) - long(allowed); }
};

// The longest gap in the thread's pulse that ends from From to To. The
// other instance's values are that pulse: the host holds none of its
// ticks, and its bar reports nothing of its own, so a gap in them is a time
// the thread gave no tick, and the wake that ends it catches up as many.
double LongestGapEndingIn(const std::vector<double>& pulse, double from, double to) {
    double longest = 0;
    for (auto t = std::lower_bound(pulse.begin(), pulse.end(), from); t != pulse.end() && *t <= to; ++t)
        if (t != pulse.begin()) longest = std::max(longest, *t - *std::prev(t));
    return longest;
}

// When each controller value came, and the values.
struct TStream {
    std::vector<double> at;
    std::vector<int32_t> values;

    void Take(const THostCall& call) {
        if (call.kind != Kind::NotifyControllerValue) return;
        at.push_back(NowMs());
        values.push_back(call.value);
    }
    size_t Between(double from, double to) const {
        return size_t(std::count_if(at.begin(), at.end(), [&](double t) { return t >= from && t <= to; }));
    }
    // The burst from a moment on that most exceeds what a catch-up may
    // bring: the values within kBurstMs of each value, against the longest
    // time the thread gave no tick that ended around them (a window may
    // start inside the catch-up of a gap that ended just before it).
    TBurst WorstBurst(double from, double to, const std::vector<double>& pulse) const {
        TBurst worst;
        for (size_t i = 0; i < at.size(); ++i) {
            if (at[i] < from || at[i] > to) continue;
            size_t j = i;
            while (j < at.size() && at[j] - at[i] < kBurstMs) ++j;
            const TBurst burst{j - i, size_t(LongestGapEndingIn(pulse, at[i] - kBurstMs, at[j - 1])) + kBurstSlack};
            if (burst.Excess() > worst.Excess()) worst = burst;
        }
        return worst;
    }
};

class TLoopChecks final : public TCheckGroup {
public:
    explicit TLoopChecks(TGroupSetup& setup) : module_(setup.modulePath), hostWindows_{windows_.Make(0), windows_.Make(1)} {}

    void Round(TRound& round) override {
        for (const TInsideCase& inside : kInsides)
            for (const TLoopCase& loop : kLoops) Run(round, inside, loop);
    }

private:
    void Run(TRound& round, const TInsideCase& inside, const TLoopCase& loop) {
        TCheckReport& report = round.report;
        TPlugUnderTest looping(module_, int32_t(round.random.Next() | 1), hostWindows_[0]),
            other(module_, int32_t(round.random.Next() & ~1), hostWindows_[1]);
        TPlugUnderTest* plugs[] = {&looping, &other};
        TStream streams[2];
        for (int i = 0; i < 2; ++i) {
            plugs[i]->ShowEditorIn(hostWindows_[i]);
            DeliverQueued();
            ClickAt(plugs[i]->EditorWindow(), kRamp);
            ClickAt(plugs[i]->EditorWindow(), kStart);
            plugs[i]->Host().OnCall = [&stream = streams[i]](const THostCall& call) { stream.Take(call); };
        }
        const std::string context = " (" + std::string(loop.name) + " inside " + inside.name + ")";
        double loopFrom = 0, loopTo = 0;
        bool clicked = false;
        looping.Host().OnCall = [&](const THostCall& call) {
            TStream& own = streams[0];
            own.Take(call);
            // Once: the bar's own repeat may report again inside the loop.
            if (loopFrom != 0 || call.kind != Kind::NotifyControllerValue) return;
            const bool now = inside.inside == TInside::OwnTick
                                 ? own.values.size() >= kTicksBeforeLoop
                                 : clicked && own.values.size() > 1 && call.value != own.values[own.values.size() - 2] + 1;
            if (!now) return;
            loopFrom = NowMs();
            RunHostLoop(loop.loop, hostWindows_[0]);
            loopTo = NowMs();
        };
        if (inside.inside == TInside::BarClick) {
            DeliverFor(kTicksBeforeLoop);
            clicked = true;
            ClickAt(ChildOfClass(looping.EditorWindow(), TRACKBAR_CLASSA), {kOnBar.x + 120, 12});
        }
        for (int waited = 0; loopTo == 0 && waited < kWaitMs; waited += 10) DeliverFor(10);
        DeliverFor(kAfterMs);
        for (TPlugUnderTest* plug : plugs) plug->Host().OnCall = nullptr;
        if (!report.Check("the host's loop inside a call is reached", loopTo != 0,
                          [&] { return std::make_pair("the call" + context, std::string("none came")); }))
            return;

        const double loopMs = loopTo - loopFrom;
        const bool ownTick = inside.inside == TInside::OwnTick;
        for (int i = ownTick ? 1 : 0; i < 2; ++i) {
            const size_t inLoop = streams[i].Between(loopFrom, loopTo);
            // A generator the loop stops gives none; a busy machine may hold
            // the thread for a while, and a wake catches up only the last
            // 50 ms of that.
            const size_t least = size_t(loopMs / kLeastTickShare);
            report.Check("every running generator ticks on inside a loop the host runs in a call of the module",
                         inLoop >= least, [&] {
                             return std::make_pair("at least " + std::to_string(least) + " ticks in " +
                                                       std::to_string(int(loopMs)) + " ms" + context,
                                                   std::to_string(inLoop));
                         });
            if (i == 1 && round.number == 0) {
                char figure[160];
                std::snprintf(figure, sizeof figure, "%s inside %s: %.0f ticks a second inside the loop", loop.name,
                              inside.name, inLoop / loopMs * 1000);
                report.Info(figure);
            }
        }
        if (ownTick)
            report.Same("no tick of an instance runs inside a loop the host runs in that instance's tick",
                        "0 ticks" + context, std::to_string(streams[0].Between(loopFrom + 0.001, loopTo)) + " ticks" + context);
        for (int i = 0; i < 2; ++i) {
            const std::string whose = i == 0 ? " (the instance the host looped in)" : " (the other instance)";
            const TBurst worst = streams[i].WorstBurst(loopTo, loopTo + kAfterMs, streams[1].at);
            report.Check("no burst of ticks when the host's loop ends", worst.Excess() <= 0, [&] {
                return std::make_pair("at most " + std::to_string(worst.allowed) + " values within " +
                                          std::to_string(int(kBurstMs)) + " ms" + context + whose,
                                      std::to_string(worst.values));
            });
            report.Check("every generator goes on after the host's loop", streams[i].Between(loopTo, loopTo + kAfterMs) > 0,
                         [&] { return std::make_pair("its ramp's moves" + context + whose, std::string("none")); });
        }
    }

    TLoadedPlugModule module_;
    THostWindows windows_;
    HWND hostWindows_[2];
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeLoopChecks(TGroupSetup& setup) { return std::make_unique<TLoopChecks>(setup); }
