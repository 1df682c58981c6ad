// One soak sequence: the module loaded, several host objects and host
// windows, instances made and ended in any order, and a model of what every
// instance must hold. Each step is drawn from the seed, run, and checked
// against the model and the host calls it caused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostObject.h"
#include "host/drive/RawPlug.h"
#include "oracle/Generator.h"
#include "tests/soak/Random.h"
#include "tests/soak/SoakWorker.h"
#include "toolkit/Types.h"

class TTestPlug;
class TSynthEditorForm;
class TSynthResModule;

// A broken invariant: what was expected and what came.
class TFinding : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A host call with the host object that received it.
struct TSeenCall {
    int host = 0;
    THostCall call;
    bool operator==(const TSeenCall&) const = default;
};
using TCalls = std::vector<TSeenCall>;

struct TSoakFigures {
    uint64_t steps = 0;
    uint64_t hostCalls = 0;
    uint64_t instances = 0;
    uint64_t milliseconds = 0;  // generator time advanced
    uint64_t popups = 0;
    uint64_t restores = 0;
};

class TSoakWorld {
public:
    // Loads the module.
    explicit TSoakWorld(uint32_t seed);
    ~TSoakWorld();
    TSoakWorld(const TSoakWorld&) = delete;
    TSoakWorld& operator=(const TSoakWorld&) = delete;

    // One drawn step, run and checked. Throws TFinding.
    void Step();
    // Ends every instance and host window in a drawn order, unloads the
    // module and checks that nothing of it is left. Throws TFinding.
    void Finish();
    // Ends what is left and unloads, checking nothing (after a finding).
    void Abandon();

    // Prints every step as it starts.
    static inline bool Trace = false;

    // The step being run, as a line a person can read.
    const std::string& CurrentStep() const { return step_; }
    const TSoakFigures& Figures() const { return figures_; }

private:
    struct TInstance {
        TRawPlug raw;
        TTestPlug* plug;
        int host;
        int32_t tag;
        uint64_t serial;  // order of creation
        int32_t value;    // what ParamValues[0] must hold
        int32_t bar;      // where the controller bar must stand
        int32_t speed;    // where the speed scroll bar must stand
        TWindowHandle editorWindow;  // bytes 12..15
        TWindowHandle parent;        // the host window the editor is in, 0 for none
        bool timerFailed;  // a timer of the editor counts as enabled but could not be had
        TSynthEditorForm& Editor() const;
    };
    struct TSavedState {
        std::vector<uint8_t> bytes;
        int32_t value;
    };

    // Host entries.
    void CreateInstance();
    void DestroyInstance();
    void ShowEditor();
    void OtherCommand();
    void IdleTick();
    void SaveState();
    void RestoreState();
    void QueryName();
    void HostEvent();
    void HandleParam();
    void GetValue();
    void Entry7();
    // What the host does around them.
    void CreateHostWindow();
    void DestroyHostWindow();
    void ChangeHostAnswers();
    void ToggleTimers();
    // The same on the host's second thread.
    void WorkerHandleParam();
    void WorkerDestroyInstance();
    // The host ends an instance from inside a call of the module's.
    void EndInsideACall();
    void EndArmedVictim();
    // The user, on a shown editor.
    void MouseMove();
    void Click();
    void PressOrRelease();
    void StartShape();
    void ContextMenu();
    void ScrollSpeed();
    void MoveBar();
    // The generator's ticks.
    void AdvanceTime();

    // Choosing.
    using TAction = void (TSoakWorld::*)();
    TAction DrawAction();
    TInstance& AnyInstance();
    std::vector<TInstance*> ShownEditors();
    TInstance* AnyShownEditor();
    int32_t NewTag();
    int32_t AnyIndex();
    int32_t AnyFlags();
    TPoint AnyEditorPoint();
    TWindowHandle AnyParentWindow();
    TWindowHandle NoWindow();
    TPoint ScreenPointOf(const TInstance& i, TPoint client) const;
    bool IsHostWindow(TWindowHandle window) const;
    void EndAnyInstance(bool onWorker);
    std::vector<TWindowHandle> OurWindows() const;
    void NoteGoneWindows(const std::vector<TWindowHandle>& before);

    // Running and checking.
    void Describe(std::string text);
    // Runs a user action as the platform's input dispatch would.
    // True when the action ended in an error that the dispatch caught.
    bool AsUserInput(const std::function<void()>& action);
    bool ClickAt(TSynthEditorForm& editor, TPoint p);
    // Calls before the first liveFrom may come from an instance ended since.
    void ExpectCalls(const TCalls& expected, size_t liveFrom = 0);
    void ExpectNoCalls() { ExpectCalls({}); }
    void Fail(const std::string& what, const std::string& expected, const std::string& actual) const;
    void CheckInstance(const TInstance& i) const;
    void CheckWorld() const;
    void CheckCallsFromLive(const TCalls& calls) const;
    void CheckNothingLeft() const;
    // Bar reports (controller value, hint, changed) in the calls, taken into the model.
    void TakeBarReports(const std::vector<TInstance*>& allowed);
    bool TimerRunning(const TInstance& i) const;
    // The generator of an editor that runs one shape, one tick a millisecond.
    std::optional<oracle::TGenerator> Generator(const TInstance& i) const;
    void CheckGenerator(const TInstance& i, const oracle::TGenerator& after,
                        const std::vector<int32_t>& expected) const;
    // A host that reads the parameter back inside the calls that report it.
    void ReadBack(int host, const THostCall& call);
    const TInstance* Newest() const;
    const TInstance* ByTag(int host, int32_t tag) const;

    // The table every instance of every sequence points to, once one was seen.
    static inline uint32_t expectedTable_ = 0;

    TRandom random_;
    std::string step_;
    TSoakFigures figures_;
    std::vector<std::unique_ptr<THostObject>> hosts_;
    std::vector<TInstance> live_;
    std::vector<int32_t> usedTags_;
    uint64_t serial_ = 0;
    struct THostWindow {
        TWindowHandle handle;
        TPoint origin;  // on the screen
    };
    std::vector<THostWindow> hostWindows_;
    int hostWindowsMade_ = 0;
    std::vector<TWindowHandle> deadWindows_;  // host windows and windows of ours that are gone
    std::vector<TSavedState> saved_;
    TCalls calls_;  // this step's host calls, in the order they came
    std::string appHint_;  // the application's hint
    TWindowHandle appWindow_ = 0;  // what Application.Handle must be
    TSynthResModule* resModule_ = nullptr;
    std::vector<bool> readsBack_;  // by host
    std::string readBackProblem_;  // the first wrong read back of the step
    // The step's call inside which the host ends the instance of this serial.
    size_t endAtCall_ = 0;  // 0: none
    uint64_t endVictim_ = 0;
    std::string endProblem_;
    bool timersAvailable_ = true;
    bool loaded_ = false;
    TSoakWorker worker_;
};
