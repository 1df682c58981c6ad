// Instances met on more than one thread, as hosts that scan and end plugins
// on workers do. The editor's windows and timers live on the thread that
// shows it: an end from a worker runs there, whether that thread serves its
// messages meanwhile or blocks on the worker (it then runs once it serves
// them again); an instance made on a worker and run on this thread leaves
// no hidden window on the worker, and none at all once it has ended.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>

#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "host/validate/Workers.h"
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"

namespace {

constexpr POINT kRamp = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                kStart = oracle::As<POINT>(oracle::StartSpot());

class TThreadChecks final : public TCheckGroup {
public:
    explicit TThreadChecks(TGroupSetup& setup) : module_(setup.modulePath), host_(windows_.Make(0)) {}

    void Round(TRound& round) override {
        EndFromWorker(round, false);
        EndFromWorker(round, true);
        MadeOnWorker(round);
    }

private:
    // The editor shown and its ramp running here; a worker ends it.
    void EndFromWorker(TRound& round, bool blocked) {
        TCheckReport& report = round.report;
        TPlugUnderTest plug(module_, int32_t(round.random.Next()), host_);
        plug.ShowEditorIn(host_);
        const HWND editor = plug.EditorWindow();
        ClickAt(editor, kRamp);
        ClickAt(editor, kStart);
        DeliverFor(20);
        std::atomic<bool> returned{false};
        int late = 0;
        plug.Host().OnCall = [&](const THostCall&) { late += returned ? 1 : 0; };
        double waited = 0;
        TWorker worker([&] {
            const auto start = std::chrono::steady_clock::now();
            plug.Destroy();
            waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            returned = true;
        });
        if (!report.Check("a worker thread can be started", worker.Started(),
                          [] { return std::make_pair("a thread", "none"); }))
            return;
        if (blocked) worker.WaitBlocked();
        else worker.WaitServing();
        DeliverFor(30);
        plug.Host().OnCall = nullptr;
        const std::string how = blocked ? " (this thread blocked on the worker)" : " (this thread serving its messages)";
        report.Check("an instance ended on a worker takes its editor's window with it", !IsWindow(editor),
                     [&] { return std::make_pair("no window" + how, std::string("the window still there")); });
        report.Same("no host call carries the tag of an instance ended on a worker", "0 calls after the end" + how,
                    std::to_string(late) + " calls after the end" + how);
        report.Same("an end on a worker leaves no hidden window", "0" + how, std::to_string(HiddenWindowsOf(0)) + how);
        if (round.number == 0) {
            char figure[120];
            std::snprintf(figure, sizeof figure, "DestroyInstance on a worker returned after %.1f ms%s", waited,
                          how.c_str());
            report.Info(figure);
        }
    }

    // Made on a worker that stays on, shown, run and ended here.
    void MadeOnWorker(TRound& round) {
        TCheckReport& report = round.report;
        std::unique_ptr<TPlugUnderTest> plug;
        HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        const int32_t tag = int32_t(round.random.Next());
        TWorker worker([&] {
            plug = std::make_unique<TPlugUnderTest>(module_, tag, host_);
            SetEvent(made);
            WaitForSingleObject(done, INFINITE);
        });
        WaitForSingleObject(made, INFINITE);
        plug->ShowEditorIn(host_);
        const HWND editor = plug->EditorWindow();
        ClickAt(editor, kRamp);
        ClickAt(editor, kStart);
        DeliverFor(20);
        const bool ticks = !plug->Calls().empty();
        report.Check("an instance made on a worker runs its generator on the thread that shows it", ticks,
                     [] { return std::make_pair("its ramp's moves", "none"); });
        report.Same("an instance made on a worker leaves no hidden window on the worker", "0",
                    std::to_string(HiddenWindowsOf(worker.Id())));
        plug.reset();
        DeliverQueued();
        report.Same("an instance made on a worker and ended leaves no hidden window", "0",
                    std::to_string(HiddenWindowsOf(0)));
        SetEvent(done);
        worker.WaitServing();
        CloseHandle(done);
        CloseHandle(made);
    }

    TLoadedPlugModule module_;
    THostWindows windows_;
    HWND host_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeThreadChecks(TGroupSetup& setup) { return std::make_unique<TThreadChecks>(setup); }
