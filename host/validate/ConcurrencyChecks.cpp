// Hosts with more than one thread, as real ones are: an end on a worker and
// the library freed at once, with this thread serving its messages or
// blocked on the worker; an end on a worker after the host destroyed its
// window; two threads making the first instances of a load at once; two
// user-interface threads making and ending editors at once; parameter calls
// from a worker that this thread waits on. Each case loads the module for
// itself, so that its unload is a real one.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "host/validate/Workers.h"
#include "oracle/EditorLayout.h"
#include "oracle/Ranges.h"
#include "sdk/Def.h"

namespace {

using Kind = THostCall::Kind;

constexpr POINT kRamp = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                kStart = oracle::As<POINT>(oracle::StartSpot());
constexpr DWORD kWorkerPatienceMs = 2000;  // for a worker that this thread blocks on
constexpr DWORD kChurnPatienceMs = 60000;
// A step that waits on the busy thread takes its whole busy stretch (a
// second); one that does not takes a few milliseconds, at most 12 seen on
// two cores shared with busy loops or eight test programs.
constexpr ULONGLONG kBusyParentMs = 50;

const char* How(bool blocked) {
    return blocked ? " (this thread blocked on the worker)" : " (this thread serving its messages)";
}

// Every heap of the process is whole.
bool HeapsWhole() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    for (DWORD i = 0; i < count && i < 256; ++i)
        if (!HeapValidate(heaps[i], 0, nullptr)) return false;
    return true;
}

void StartRamp(TPlugUnderTest& plug) {
    ClickAt(plug.EditorWindow(), kRamp);
    ClickAt(plug.EditorWindow(), kStart);
}

// A host window on a thread of its own, which serves its messages but for
// the stretches it is made busy.
class TBusyThread {
public:
    TBusyThread() : thread_([this] { Serve(); }) { WaitForSingleObject(rested_, INFINITE); }
    ~TBusyThread() {
        SetEvent(done_);
        thread_.WaitServing();
        for (HANDLE e : {busy_, rested_, done_}) CloseHandle(e);
    }
    TBusyThread(const TBusyThread&) = delete;
    TBusyThread& operator=(const TBusyThread&) = delete;

    HWND Window() const { return window_; }
    // Runs Work on the calling thread while this one is busy; the time it took.
    ULONGLONG WhileBusy(const std::function<void()>& work) {
        ResetEvent(rested_);
        SetEvent(busy_);
        Sleep(20);
        const ULONGLONG start = GetTickCount64();
        work();
        const ULONGLONG took = GetTickCount64() - start;
        DeliverUntilSignalled(rested_);
        return took;
    }

    static constexpr DWORD kBusyMs = 1000;

private:
    void Serve() {
        THostWindows windows;
        window_ = windows.Make(4);
        SetEvent(rested_);
        HANDLE events[] = {busy_, done_};
        for (;;) {
            const DWORD woke = MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_ALLINPUT);
            if (woke == WAIT_OBJECT_0 + 1) return;
            if (woke == WAIT_OBJECT_0) {
                ResetEvent(busy_);
                Sleep(kBusyMs);
                SetEvent(rested_);
            }
            DeliverQueued();
        }
    }

    HANDLE busy_ = CreateEventA(nullptr, TRUE, FALSE, nullptr), rested_ = CreateEventA(nullptr, TRUE, FALSE, nullptr),
           done_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window_ = nullptr;
    TWorker thread_;
};

class TConcurrencyChecks final : public TCheckGroup {
public:
    explicit TConcurrencyChecks(TGroupSetup& setup) : path_(setup.modulePath), host_(windows_.Make(0)) {}

    void Round(TRound& round) override {
        for (bool blocked : {false, true}) {
            UnloadRightAfterAWorkersEnd(round, blocked);
            WindowDestroyedFirst(round, blocked);
        }
        CreatingAtOnce(round);
        TwoUserInterfaceThreads(round);
        ParameterCallsFromAWorker(round);
        BusyParentThread(round);
    }

private:
    // The host ends the running instance on a worker and frees the library
    // there at once; a module that left a window, a wake or its end behind
    // would run unloaded code here.
    void UnloadRightAfterAWorkersEnd(TRound& round, bool blocked) {
        TCheckReport& report = round.report;
        auto module = std::make_unique<TLoadedPlugModule>(path_);
        const HMODULE handle = module->Handle();
        auto plug = std::make_unique<TPlugUnderTest>(*module, int32_t(round.random.Next()), host_);
        plug->ShowEditorIn(host_);
        StartRamp(*plug);
        DeliverFor(20);
        TWorker worker([&] {
            plug->Destroy();
            module.reset();
        });
        if (blocked) worker.WaitBlocked();
        else worker.WaitServing();
        DeliverFor(50);
        report.Check("the module unloads once an instance ended on a worker, the library freed at once, is gone",
                     ModuleUnloadedWithin(handle, kUnloadPatienceMs), [&] {
                         return std::make_pair(std::string("unloaded") + How(blocked),
                                               std::string("still loaded") + How(blocked));
                     });
        report.Same("an unload right after a worker's end leaves no hidden window", std::string("0") + How(blocked),
                    std::to_string(HiddenWindowsOf(0)) + How(blocked));
    }

    // The host's window, and the editor's inside it, go first; a worker
    // then ends the instance.
    void WindowDestroyedFirst(TRound& round, bool blocked) {
        TCheckReport& report = round.report;
        TLoadedPlugModule module(path_);
        const HWND parent = windows_.Make(1);
        TPlugUnderTest plug(module, int32_t(round.random.Next()), parent);
        plug.ShowEditorIn(parent);
        StartRamp(plug);
        DeliverFor(20);
        windows_.Destroy(parent);
        DeliverFor(10);
        std::atomic<bool> returned{false};
        int late = 0;
        plug.Host().OnCall = [&](const THostCall&) { late += returned ? 1 : 0; };
        TWorker worker([&] {
            plug.Destroy();
            returned = true;
        });
        if (blocked) worker.WaitBlocked();
        else worker.WaitServing();
        DeliverFor(50);
        plug.Host().OnCall = nullptr;
        report.Same("an instance whose window the host destroyed first, ended on a worker, leaves no hidden window",
                    std::string("0") + How(blocked), std::to_string(HiddenWindowsOf(0)) + How(blocked));
        report.Same("no host call carries the tag of an instance ended on a worker after its window went",
                    std::string("0 calls") + How(blocked), std::to_string(late) + " calls" + How(blocked));
    }

    // Fresh loads, each of whose first two instances two threads make at
    // the same moment: what instances share is made and joined by both.
    void CreatingAtOnce(TRound& round) {
        TCheckReport& report = round.report;
        const int loads = 5 + 5 * round.level;
        int missing = 0;
        bool whole = true;
        for (int load = 0; load < loads && whole; ++load) {
            TLoadedPlugModule module(path_);
            HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            std::unique_ptr<TPlugUnderTest> plugs[2];
            const int32_t tag = int32_t(round.random.Next());
            auto make = [&](int i) {
                WaitForSingleObject(go, INFINITE);
                plugs[i] = std::make_unique<TPlugUnderTest>(module, tag + i, host_);
            };
            {
                TWorker first([&] { make(0); }), second([&] { make(1); });
                Sleep(1);
                SetEvent(go);
            }
            CloseHandle(go);
            for (auto& plug : plugs) {
                if (plug == nullptr || !plug->Live()) {
                    ++missing;
                    continue;
                }
                plug->ShowEditorIn(host_);
                plug->HandleParam(0, 700, PF_SetValue | PF_SetControl | PF_ShowHint);
            }
            for (auto& plug : plugs) plug.reset();
            DeliverQueued();
            whole = HeapsWhole();
        }
        report.Same("two threads that make instances at once both get one", "0 missing", std::to_string(missing) + " missing");
        report.Check("two threads that make instances at once leave the heaps whole", whole, [&] {
            return std::make_pair("every heap valid after " + std::to_string(loads) + " loads", std::string("a heap broken"));
        });
    }

    // Two threads, each with a window of its own, make, show, run and end
    // editors at once.
    void TwoUserInterfaceThreads(TRound& round) {
        TCheckReport& report = round.report;
        TLoadedPlugModule module(path_);
        const int editors = 4 + 2 * round.level;
        std::atomic<int> made{0};
        auto churn = [&](int slot) {
            THostWindows windows;
            const HWND parent = windows.Make(slot);
            for (int i = 0; i < editors; ++i) {
                TPlugUnderTest plug(module, slot * 1000 + i, parent);
                plug.ShowEditorIn(parent);
                StartRamp(plug);
                DeliverFor(5);
                plug.HostCommand(CMD_ShowEditor, 0, 0);
                ++made;
            }
            DeliverQueued();
        };
        bool ended = false;
        {
            TWorker first([&] { churn(2); }), second([&] { churn(3); });
            HANDLE both[] = {first.Handle(), second.Handle()};
            ended = WaitForMultipleObjects(2, both, TRUE, kChurnPatienceMs) == WAIT_OBJECT_0;
            if (!ended) {
                report.Check("two user-interface threads making and ending editors at once both finish", false, [&] {
                    return std::make_pair(std::to_string(2 * editors) + " editors",
                                          "stuck after " + std::to_string(made.load()));
                });
                ExitProcess(1);  // the threads hold this frame
            }
        }
        report.Same("two user-interface threads making and ending editors at once make them all",
                    std::to_string(2 * editors), std::to_string(made.load()));
        report.Same("two user-interface threads that ended their editors leave no hidden window", "0",
                    std::to_string(HiddenWindowsOf(0)));
        report.Check("two user-interface threads making and ending editors leave the heaps whole", HeapsWhole(),
                     [] { return std::make_pair("every heap valid", "a heap broken"); });
    }

    // A worker moves the bar while this thread waits on it, as a host's
    // user-interface thread waits on its automation thread: each call
    // returns at once, and the bar follows once this thread serves its
    // messages, without reporting the moves back.
    void ParameterCallsFromAWorker(TRound& round) {
        TCheckReport& report = round.report;
        TLoadedPlugModule module(path_);
        TPlugUnderTest plug(module, int32_t(round.random.Next()), host_);
        plug.ShowEditorIn(host_);
        DeliverQueued();
        plug.Host().ClearCalls();
        std::vector<int32_t> values;
        for (int i = 0; i < 20 * round.level; ++i) values.push_back(round.random.Between(oracle::kBarMin, oracle::kBarMax));
        TWorker worker([&] {
            for (int32_t v : values) plug.HandleParam(0, v, PF_SetValue | PF_SetControl);
        });
        const bool returned = worker.EndsWithin(kWorkerPatienceMs);
        report.Check("parameter calls from a worker return while the user-interface thread waits on it", returned, [&] {
            return std::make_pair(std::to_string(values.size()) + " calls returned",
                                  "still waiting after " + std::to_string(kWorkerPatienceMs) + " ms");
        });
        if (!returned) worker.WaitServing();
        DeliverQueued();
        const HWND bar = ChildOfClass(plug.EditorWindow(), TRACKBAR_CLASSA);
        report.Same("the bar follows a worker's parameter calls once its thread serves its messages",
                    std::to_string(values.back()), std::to_string(SendMessageA(bar, TBM_GETPOS, 0, 0)));
        const auto echoes = std::count_if(plug.Calls().begin(), plug.Calls().end(),
                                          [](const THostCall& c) { return c.kind == Kind::NotifyParamChanged; });
        const auto valuesSent = std::count_if(plug.Calls().begin(), plug.Calls().end(),
                                               [](const THostCall& c) { return c.kind == Kind::NotifyControllerValue; });
        report.Same("a worker's moves of the bar are not reported back", "0 changed notices",
                    std::to_string(echoes) + " changed notices");
        report.Same("each of a worker's parameter calls sends its controller value", std::to_string(values.size()),
                    std::to_string(valuesSent));
    }

    // The host's window lives on a thread that is busy, serving nothing, for
    // a second at a time: handing the focus back after a click, hiding and
    // showing the editor, and ending an instance whose editor has the focus
    // must each come back without waiting for it. The editor takes the
    // focus while that thread serves.
    void BusyParentThread(TRound& round) {
        TCheckReport& report = round.report;
        TLoadedPlugModule module(path_);
        TBusyThread owner;
        const HWND parent = owner.Window();
        TPlugUnderTest plug(module, int32_t(round.random.Next()), parent);
        plug.ShowEditorIn(parent);
        auto focusTheBar = [&] {
            const HWND bar = ChildOfClass(plug.EditorWindow(), TRACKBAR_CLASSA);
            ClickAt(bar, {8, 12});
            DeliverFor(10);
        };
        const struct {
            const char* step;
            std::function<void()> before, run;
        } steps[] = {
            {"a click on a picture, which hands the focus back", focusTheBar,
             [&] { ClickAt(plug.EditorWindow(), oracle::As<POINT>(oracle::BareSpot())); }},
            {"hiding the editor", focusTheBar, [&] { plug.HostCommand(CMD_ShowEditor, 0, 0); }},
            {"showing the editor", nullptr, [&] { plug.ShowEditorIn(parent); }},
            {"ending the instance whose editor has the focus", focusTheBar, [&] { plug.Destroy(); }},
        };
        std::string figures;
        for (const auto& s : steps) {
            if (s.before) s.before();
            const ULONGLONG took = owner.WhileBusy(s.run);
            report.Check("no step of the module waits on the parent window's busy thread", took < kBusyParentMs, [&] {
                return std::make_pair(std::string(s.step) + " under " + std::to_string(kBusyParentMs) + " ms",
                                      std::string(s.step) + " after " + std::to_string(took) + " ms");
            });
            figures += (figures.empty() ? "" : ", ") + std::string(s.step) + " " + std::to_string(took) + " ms";
        }
        if (round.number == 0) report.Info("with the parent window's thread busy: " + figures);
    }

    std::string path_;
    THostWindows windows_;
    HWND host_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeConcurrencyChecks(TGroupSetup& setup) {
    return std::make_unique<TConcurrencyChecks>(setup);
}
