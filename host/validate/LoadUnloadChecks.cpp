// The module loaded and unloaded again and again, with instances made,
// shown, driven and ended in between, or none at all; loaded and freed on
// the main thread, loaded on a worker thread and freed on the main thread,
// or loaded, used and freed on a worker thread that then ends. Once its
// instances are gone no window of the module may remain; after the unload
// the module must be gone from the process, and so must the window classes
// it registered. The rounds' resource counts show what repeated loading
// leaves behind.
#include <windows.h>

#include <algorithm>
#include <set>

#include "host/ProcessCensus.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/drive/WorkerThread.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "oracle/EditorLayout.h"
#include "oracle/Ranges.h"
#include "sdk/Def.h"

namespace {

constexpr POINT kRamp = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                kStart = oracle::As<POINT>(oracle::StartSpot());

struct TModuleWindows {
    const TLoadedPlugModule* module;
    std::vector<HWND> windows;
    std::set<std::string> classes;  // those the module registered
};

// The process's windows (message-only ones included) that are the module's:
// of a class it registered, or running its window procedure.
TModuleWindows WindowsOf(const TLoadedPlugModule& module) {
    TModuleWindows found{&module, {}, {}};
    for (HWND window : WindowsOfProcess()) {
        const auto instance = reinterpret_cast<HMODULE>(GetClassLongPtrA(window, GCLP_HMODULE));
        const auto procedure = reinterpret_cast<const void*>(GetWindowLongPtrA(window, GWLP_WNDPROC));
        if (instance != module.Handle() && !module.Contains(procedure)) continue;
        found.windows.push_back(window);
        char name[256] = "";
        if (instance == module.Handle() && GetClassNameA(window, name, sizeof name)) found.classes.insert(name);
    }
    return found;
}

std::string Joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

class TLoadUnloadChecks final : public TCheckGroup {
public:
    explicit TLoadUnloadChecks(TGroupSetup& setup) : path_(setup.modulePath), host_(windows_.Make(0)) {}

    void Round(TRound& round) override {
        // The first cycle uses all there is, so that the warm-up round fills
        // every cache of the system that a later round could; the ways take
        // turns, a round starting one further on than the one before.
        for (int cycle = 0; cycle < 1 + round.level / 2; ++cycle)
            Cycle(round, cycle == 0, TWay((round.number + cycle) % kWays));
    }

private:
    enum class TWay { SameThread, LoadOnWorker, OnWorker };
    static constexpr int kWays = 3;
    using TModule = std::unique_ptr<TLoadedPlugModule>;

    void Cycle(TRound& round, bool full, TWay way) {
        TModule module;
        switch (way) {
            case TWay::SameThread:
                UseAndFree(round, full, std::make_unique<TLoadedPlugModule>(path_), host_);
                break;
            case TWay::LoadOnWorker:
                RunOnWorkerThread([&] { module = std::make_unique<TLoadedPlugModule>(path_); });
                UseAndFree(round, full, std::move(module), host_);
                break;
            case TWay::OnWorker:
                RunOnWorkerThread([&] {
                    THostWindows windows;
                    UseAndFree(round, full, std::make_unique<TLoadedPlugModule>(path_), windows.Make(1));
                });
                break;
        }
    }

    // Instances made and ended on this thread, in the host window given; then the library freed.
    void UseAndFree(TRound& round, bool full, TModule module, HWND host) {
        const HMODULE handle = module->Handle();
        std::set<std::string> classes;
        {
            std::vector<std::unique_ptr<TPlugUnderTest>> plugs;
            const int count = full ? 2 : round.random.Between(0, 2);
            for (int i = 0; i < count; ++i) plugs.push_back(Drive(round, *module, full, host));
            classes = WindowsOf(*module).classes;
            round.random.Shuffle(plugs);
            for (auto& plug : plugs) plug->Destroy();
            DeliverQueued();
        }
        const TModuleWindows left = WindowsOf(*module);
        round.report.Check("once its instances are gone, no window of the module remains", left.windows.empty(), [&] {
            return std::make_pair("none",
                                  std::to_string(left.windows.size()) + " (classes " + Joined(left.classes) + ")");
        });
        module.reset();
        round.report.Check("FreeLibrary unloads the module", ModuleUnloadedWithin(handle),
                           [] { return std::make_pair("no module at its address", "the module still mapped"); });
        std::set<std::string> registered;
        for (const std::string& name : classes) {
            WNDCLASSEXA info{};
            info.cbSize = sizeof info;
            if (GetClassInfoExA(handle, name.c_str(), &info)) registered.insert(name);
        }
        round.report.Same("after the unload no window class of the module is left registered", "none",
                          Joined(registered));
    }

    // An instance shown (or not) and driven a little: a request, idle
    // time, at times a ramp left running when it is ended.
    std::unique_ptr<TPlugUnderTest> Drive(TRound& round, const TLoadedPlugModule& module, bool full, HWND host) {
        auto plug = std::make_unique<TPlugUnderTest>(module, int32_t(round.random.Next()), host);
        if (!plug->Live()) throw std::runtime_error("CreatePlugInstance returned no instance");
        if (full || round.random.Chance(75)) {
            plug->ShowEditorIn(host);
            DeliverQueued();
            if (full || (round.level >= 4 && round.random.Chance(50))) {
                ClickAt(plug->EditorWindow(), kRamp);
                ClickAt(plug->EditorWindow(), kStart);
                DeliverFor(20);
            }
        }
        plug->HandleParam(0, round.random.Between(oracle::kBarMin, oracle::kBarMax),
                          PF_SetValue | PF_SetControl | PF_ShowHint);
        plug->IdleTick();
        return plug;
    }

    std::string path_;
    THostWindows windows_;
    HWND host_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeLoadUnloadChecks(TGroupSetup& setup) {
    return std::make_unique<TLoadUnloadChecks>(setup);
}
