/*
 * Drives the plugin module through random host calls and user input and, after each step, compares
 * its real state with a model kept beside it. DrawAction picks an action by weight, Step runs it,
 * and CheckWorld and CheckInstance then hold instances, windows, timers and the Application object
 * against what the model expects. Host callbacks land in calls_ while the module is still on the
 * stack, so problems found there are stored and raised once the action has returned. A mismatch
 * throws TFinding, which ends the sequence. The constructor loads the module, Finish takes
 * everything down and unloads it, and the destructor does so only if Finish never got that far.
 */
#include "tests/soak/SoakWorld.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "KestroPlug.h"
#include "lfo/SynthRes.h"
#include "lfo/TestPlug.h"
#include "oracle/EditorLayout.h"
#include "oracle/ExpectedCalls.h"
#include "sdk/Def.h"
#include "toolkit/Application.h"
#include "toolkit/headless/Headless.h"

namespace {

constexpr size_t kMaxInstances = 6;
constexpr size_t kMaxHostWindows = 4;
// Bounds the list that CheckWorld walks on every step, so long sequences don't slow down without
// limit.
constexpr size_t kDeadWindowsKept = 256;

std::string Transcript(const TCalls& calls) {
    if (calls.empty()) return "(no calls)";
    std::string s;
    for (const TSeenCall& c : calls) s += "\n    host#" + std::to_string(c.host) + " " + c.call.ToString();
    return s;
}

}  // namespace

// Dereferences without a null check, so an instance may stand in live_ only while its plug has an
// editor.
TSynthEditorForm& TSoakWorld::TInstance::Editor() const { return *plug->Editor(); }

TSoakWorld::TSoakWorld(uint32_t seed) : random_(seed) {
    Describe("module load");
    headless::Reset();
    ModuleLoad();
    loaded_ = true;
    if (Application == nullptr) Fail("the application object after load", "one", "none");
    if (SynthResModule != nullptr) Fail("the menu module after load", "none (made by the first instance)", "one");
    // Three hosts cover three kinds of application window: host 0 has handle 0, host 1 a real host
    // window, and host 2 a value that is no window.
    for (int h = 0; h < 3; ++h) {
        TWindowHandle appWindow = 0;
        if (h == 1) {
            CreateHostWindow();
            appWindow = hostWindows_.back().handle;
        } else if (h == 2) {
            appWindow = NoWindow();
        }
        auto& host = hosts_.emplace_back(std::make_unique<THostObject>(appWindow));
        readsBack_.push_back(random_.Chance(50));
        // The handler takes the index h and looks the host up at call time, so it doesn't depend
        // on the reference above once hosts_ grows. The call is stored first, which makes
        // calls_.size() its number counted from 1: an endAtCall_ of 2 ends the victim inside the
        // step's second call.
        host->OnCall = [this, h](const THostCall& call) {
            calls_.push_back({h, call});
            ++figures_.hostCalls;
            hosts_[h]->ClearCalls();
            if (readsBack_[h]) ReadBack(h, call);
            if (endAtCall_ == calls_.size()) EndArmedVictim();
        };
    }
}

TSoakWorld::~TSoakWorld() {
    if (loaded_) Abandon();
}

// Called before the work it describes, so a trace shows the step that failed as its last line. The
// number is steps + 1 because Step counts a step only after its checks have passed.
void TSoakWorld::Describe(std::string text) {
    step_ = std::move(text);
    if (Trace) std::printf("step %llu: %s\n", static_cast<unsigned long long>(figures_.steps + 1), step_.c_str());
}

void TSoakWorld::Step() {
    const TAction action = DrawAction();
    calls_.clear();
    (this->*action)();
    // Taking the text out with exchange leaves the member empty for whatever runs after the throw.
    if (!readBackProblem_.empty())
        Fail("the value read back inside a host call", "the value reported", std::exchange(readBackProblem_, {}));
    if (!endProblem_.empty()) Fail("an instance ended inside a host call", "its editor hidden at once", std::exchange(endProblem_, {}));
    // A failed timer start is forgotten once none of the editor's timers runs.
    for (TInstance& i : live_)
        if (!TimerRunning(i)) i.timerFailed = false;
    CheckWorld();
    // Reached only when all checks passed, so during a finding steps + 1 is still the number of
    // the failing step, which is what the replay command needs.
    ++figures_.steps;
}

// An action whose precondition doesn't hold gets weight 0 and can't be drawn, so the actions may
// rely on it, for instance on live_ not being empty.
TSoakWorld::TAction TSoakWorld::DrawAction() {
    struct TChoice {
        int weight;
        TAction action;
    };
    const bool some = !live_.empty();
    const bool shown = !ShownEditors().empty();
    const std::vector<TChoice> choices = {
        {live_.size() < kMaxInstances ? (some ? 3 : 30) : 0, &TSoakWorld::CreateInstance},
        {some ? 2 : 0, &TSoakWorld::DestroyInstance},
        {some ? 7 : 0, &TSoakWorld::ShowEditor},
        {some ? 1 : 0, &TSoakWorld::OtherCommand},
        {some ? 4 : 0, &TSoakWorld::IdleTick},
        {some ? 3 : 0, &TSoakWorld::SaveState},
        {some ? 4 : 0, &TSoakWorld::RestoreState},
        {some ? 2 : 0, &TSoakWorld::QueryName},
        {some ? 1 : 0, &TSoakWorld::HostEvent},
        {some ? 8 : 0, &TSoakWorld::HandleParam},
        {some ? 3 : 0, &TSoakWorld::WorkerHandleParam},
        {some ? 1 : 0, &TSoakWorld::WorkerDestroyInstance},
        {some ? 2 : 0, &TSoakWorld::GetValue},
        {some ? 1 : 0, &TSoakWorld::Entry7},
        {hostWindows_.size() < kMaxHostWindows ? 2 : 0, &TSoakWorld::CreateHostWindow},
        {hostWindows_.empty() ? 0 : 1, &TSoakWorld::DestroyHostWindow},
        {1, &TSoakWorld::ChangeHostAnswers},
        {timersAvailable_ ? 1 : 15, &TSoakWorld::ToggleTimers},
        {some ? 2 : 0, &TSoakWorld::EndInsideACall},
        {shown ? 5 : 0, &TSoakWorld::MouseMove},
        {shown ? 9 : 0, &TSoakWorld::Click},
        {shown ? 3 : 0, &TSoakWorld::PressOrRelease},
        {shown ? 3 : 0, &TSoakWorld::StartShape},
        {shown ? 3 : 0, &TSoakWorld::ContextMenu},
        {shown ? 3 : 0, &TSoakWorld::ScrollSpeed},
        {shown ? 3 : 0, &TSoakWorld::MoveBar},
        {12, &TSoakWorld::AdvanceTime},
    };
    // Never 0, since AdvanceTime always weighs 12; Below needs a positive argument.
    int total = 0;
    for (const TChoice& c : choices) total += c.weight;
    int pick = static_cast<int>(random_.Below(static_cast<uint32_t>(total)));
    // Walks the weights until pick falls inside one. With no instance, one host window and timers
    // available, the total is 30 + 2 + 1 + 1 + 1 + 12 = 47; a pick of 31 passes CreateInstance,
    // leaving 1, skips the zero weights and lands on CreateHostWindow.
    for (const TChoice& c : choices) {
        if (pick < c.weight) return c.action;
        pick -= c.weight;
    }
    return &TSoakWorld::AdvanceTime;
}

// Needs a live instance, as Below(0) would divide by zero. The reference points into the vector
// live_ and doesn't outlive an insertion or removal there.
TSoakWorld::TInstance& TSoakWorld::AnyInstance() { return random_.Pick(live_); }

std::vector<TSoakWorld::TInstance*> TSoakWorld::ShownEditors() {
    std::vector<TInstance*> shown;
    for (TInstance& i : live_) {
        TSynthEditorForm& e = i.Editor();
        // HandleAllocated comes first, so Handle() is asked only of an editor that already has a
        // window.
        if (e.HandleAllocated() && headless::IsWindowShown(e.Handle()))
            shown.push_back(&i);
    }
    return shown;
}

TSoakWorld::TInstance* TSoakWorld::AnyShownEditor() {
    std::vector<TInstance*> shown = ShownEditors();
    return shown.empty() ? nullptr : random_.Pick(shown);
}

// Unique within the sequence, so a call from an ended instance cannot pass
// for one from a live one.
int32_t TSoakWorld::NewTag() {
    for (;;) {
        // Edge values come up often, but each can be used once per sequence; later draws of it are
        // rejected and the loop goes round again.
        const int32_t tag = random_.Chance(40) ? random_.Pick<int32_t>({0, -1, INT32_MIN, INT32_MAX, 1, 7, 65536})
                                               : static_cast<int32_t>(random_.Bits());
        if (std::find(usedTags_.begin(), usedTags_.end(), tag) != usedTags_.end()) continue;
        usedTags_.push_back(tag);
        return tag;
    }
}

int32_t TSoakWorld::AnyIndex() {
    if (random_.Chance(80)) return 0;
    return random_.Pick<int32_t>({1, -1, 2, INT32_MIN, INT32_MAX, static_cast<int32_t>(random_.Bits())});
}

int32_t TSoakWorld::AnyFlags() {
    constexpr int32_t known[] = {0x01, 0x02, 0x04, 0x10, 0x20, 0x800};
    int32_t flags = 0;
    for (int32_t bit : known)
        if (random_.Chance(35)) flags |= bit;
    // Despite its name this gathers the known bits, 0x837 in all; the complement below,
    // 0xFFFFF7C8, selects the bits outside them.
    int32_t unknown = 0;
    for (int32_t bit : known) unknown |= bit;
    if (random_.Chance(20)) flags |= static_cast<int32_t>(random_.Bits()) & ~unknown;
    // Replaces everything chosen so far, so known and unknown bits mix freely.
    if (random_.Chance(5)) flags = static_cast<int32_t>(random_.Bits());
    return flags;
}

TPoint TSoakWorld::AnyEditorPoint() {
    if (random_.Chance(25)) return {random_.Between(-20, 300), random_.Between(-20, 150)};
    using namespace oracle;
    return As<TPoint>(random_.Pick<TSpot>({ShapeSpot(TShape::Square), ShapeSpot(TShape::Ramp),
                                           ShapeSpot(TShape::Triangle), StartSpot(), BesideStopSpot(), BareSpot(),
                                           OnShapeLabel(), OnBanner(), OnSpeedBar(), OnControllerBar(8)}));
}

// Cases without a candidate fall through to the next. Normally a live host window gets 45 percent,
// 0 gets 25, a dead window 15 and a value that is no window 15. With no host window left, a roll
// of 30 gives 0 instead, which raises that share to 70.
TWindowHandle TSoakWorld::AnyParentWindow() {
    const uint32_t roll = random_.Below(100);
    if (roll < 45 && !hostWindows_.empty()) return random_.Pick(hostWindows_).handle;
    if (roll < 70) return 0;
    if (roll < 85 && !deadWindows_.empty()) return random_.Pick(deadWindows_);
    return NoWindow();
}

// Odd values are never windows of the headless system, whose handles are
// multiples of 4: so the choice does not depend on what was made before.
TWindowHandle TSoakWorld::NoWindow() {
    if (random_.Chance(50)) return random_.Pick<TWindowHandle>({1, 3, 0xFFFFFFFF, 0x0BADF00D, 0x80000001, 0x7FFFFFFF});
    return random_.Bits() | 1;
}

// With the parent's origin at (100, 50), client point (8, 20) becomes (108, 70). An editor whose
// parent is not one of the live host windows gets the point back unchanged.
TPoint TSoakWorld::ScreenPointOf(const TInstance& i, TPoint client) const {
    for (const THostWindow& w : hostWindows_)
        if (w.handle == i.parent) return {w.origin.X + client.X, w.origin.Y + client.Y};
    return client;
}

bool TSoakWorld::IsHostWindow(TWindowHandle window) const {
    return std::any_of(hostWindows_.begin(), hostWindows_.end(), [&](const THostWindow& w) { return w.handle == window; });
}

// Up to three windows per live instance: the editor and its two scroll bars. Controls without a
// window are left out, so the count can be compared with the headless system's own.
std::vector<TWindowHandle> TSoakWorld::OurWindows() const {
    std::vector<TWindowHandle> windows;
    for (const TInstance& i : live_) {
        TSynthEditorForm& e = i.Editor();
        for (TWinControl* c : {static_cast<TWinControl*>(&e), static_cast<TWinControl*>(e.ControllerBar),
                               static_cast<TWinControl*>(e.ScrLFOSPD)})
            if (c->HandleAllocated()) windows.push_back(c->Handle());
    }
    return windows;
}

// The caller takes the list from OurWindows before its action; whatever is missing afterwards
// counts as destroyed. CheckWorld then insists that these handles stay dead, and AnyParentWindow
// offers them as stale parents. Beyond 256 the oldest are dropped.
void TSoakWorld::NoteGoneWindows(const std::vector<TWindowHandle>& before) {
    const std::vector<TWindowHandle> after = OurWindows();
    for (TWindowHandle w : before)
        if (std::find(after.begin(), after.end(), w) == after.end()) deadWindows_.push_back(w);
    if (deadWindows_.size() > kDeadWindowsKept)
        deadWindows_.erase(deadWindows_.begin(), deadWindows_.end() - kDeadWindowsKept);
}

// The window system's input dispatch catches what a handler raises (the
// win32 platform's window procedures do); the headless one lets it through
// to its caller, here. Only a timer that could not be had may raise.
bool TSoakWorld::AsUserInput(const std::function<void()>& action) {
    // Returns true when the action was cut short by a timer that could not be had, false when it
    // ran through. A TFinding thrown by Fail in one handler is not caught by the handler next to
    // it, so it reaches the caller.
    try {
        headless::Deliver(action);
        return false;
    } catch (const EOutOfResources& e) {
        if (timersAvailable_) Fail("user input", "no error while timers are available", e.what());
        if (Trace) std::printf("  (the platform's dispatch caught: %s)\n", e.what());
        return true;
    } catch (const std::exception& e) {
        Fail("user input", "no error", e.what());
    }
    return true;
}

void TSoakWorld::Fail(const std::string& what, const std::string& expected, const std::string& actual) const {
    throw TFinding(what + ": expected " + expected + ", got " + actual);
}

// The first liveFrom calls are spared the live-tag check, for callers whose instance ended partway
// through the step, but they still count in the full comparison. With 5 calls, a liveFrom of 2
// checks the last three; a liveFrom of 9 is cut to 5 and checks none.
void TSoakWorld::ExpectCalls(const TCalls& expected, size_t liveFrom) {
    CheckCallsFromLive(TCalls(calls_.begin() + static_cast<std::ptrdiff_t>(std::min(liveFrom, calls_.size())), calls_.end()));
    if (calls_ != expected) Fail("host calls", Transcript(expected), Transcript(calls_));
}

// As hosts do, inside the report of a change. Nothing may be thrown through
// the module's frames, so a wrong answer is kept for the step's check.
void TSoakWorld::ReadBack(int host, const THostCall& call) {
    const bool changed = call.kind == THostCall::Kind::NotifyParamChanged;
    if (!changed && call.kind != THostCall::Kind::NotifyControllerValue) return;
    const TInstance* i = ByTag(host, call.tag);
    if (i == nullptr) return;  // the step's check reports a call from no live instance
    // This enters the module again while it is still inside its own host call, so the new value
    // must already be stored when the host hears of it.
    const int32_t v = i->raw.HandleParam(0, 0, PF_GetValue);
    // A changed parameter is reported as the bar position itself, a controller value on the 65536
    // scale: reading back 65500 must match a report of 65535.
    const bool same = changed ? v == call.value : oracle::ControllerValue(v) == call.value;
    // Only the first mismatch of a step is kept, as later ones may just follow from it.
    if (!same && readBackProblem_.empty()) readBackProblem_ = call.ToString() + " read back " + std::to_string(v);
}

// Goes by serial, so the order of live_ doesn't matter. Null when no instance is left.
const TSoakWorld::TInstance* TSoakWorld::Newest() const {
    const TInstance* newest = nullptr;
    for (const TInstance& i : live_)
        if (newest == nullptr || i.serial > newest->serial) newest = &i;
    return newest;
}

const TSoakWorld::TInstance* TSoakWorld::ByTag(int host, int32_t tag) const {
    for (const TInstance& i : live_)
        if (i.host == host && i.tag == tag) return &i;
    return nullptr;
}

bool TSoakWorld::TimerRunning(const TInstance& i) const {
    const TSynthEditorForm& e = i.Editor();
    return e.RampUp->Enabled() || e.TriUp->Enabled() || e.SquareUp->Enabled() || e.TriDown->Enabled();
}

// Every call comes from a live instance of the host object it reaches, and
// a hint is always a text.
void TSoakWorld::CheckCallsFromLive(const TCalls& calls) const {
    for (const TSeenCall& c : calls) {
        if (ByTag(c.host, c.call.tag) == nullptr)
            Fail("host call " + c.call.ToString(), "the tag of a live instance of host#" + std::to_string(c.host),
                 "a tag no live instance there has");
        if (c.call.kind == THostCall::Kind::UnexpectedEntry)
            Fail("host call", "entries 0, 1, 2 and 19 only", "entry " + std::to_string(c.call.entry));
        if (c.call.kind == THostCall::Kind::ShowHintText && c.call.nullText)
            Fail("ShowHintText", "a text", "a null pointer");
    }
}

// Compares the instance's raw bytes, stored value and editor controls with the model's fields. An
// action must therefore update the model along with the module, or the next check reports a
// difference.
void TSoakWorld::CheckInstance(const TInstance& i) const {
    const std::string who = "instance tag=" + std::to_string(i.tag) + ": ";
    auto expectWord = [&](int offset, uint32_t expected, const char* name) {
        if (i.raw.Word(offset) != expected)
            Fail(who + name + " (bytes " + std::to_string(offset) + ".." + std::to_string(offset + 3) + ")",
                 std::to_string(expected), std::to_string(i.raw.Word(offset)));
    };
    expectWord(0, expectedTable_, "table pointer");
    expectWord(4, static_cast<uint32_t>(i.tag), "HostTag");
    // The record holds 32-bit words, so the address is narrowed to that width before comparing.
    expectWord(8, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&PlugInfoRecord)), "PlugInfo");
    expectWord(12, i.editorWindow, "EditorWindow");
    if (const int at = i.raw.FirstNonZeroHostByte(); at >= 0)
        Fail(who + "bytes 16..147", "all zero", "byte " + std::to_string(at) + " is not");
    // The stored value and the bar position are separate in the model, so one may differ from the
    // other without a finding.
    if (i.plug->ParamValues[0] != i.value)
        Fail(who + "stored value", std::to_string(i.value), std::to_string(i.plug->ParamValues[0]));
    const TSynthEditorForm& e = i.Editor();
    if (e.ControllerBar->Position() != i.bar)
        Fail(who + "controller bar position", std::to_string(i.bar), std::to_string(e.ControllerBar->Position()));
    if (e.ScrLFOSPD->Position() != i.speed)
        Fail(who + "speed bar position", std::to_string(i.speed), std::to_string(e.ScrLFOSPD->Position()));
    if (e.Updating) Fail(who + "Updating between calls", "false", "true");
    if (e.ParentWindow() != i.parent)
        Fail(who + "editor's parent window", std::to_string(i.parent), std::to_string(e.ParentWindow()));
    // Zero is allowed too: no shape has to be lit.
    const int on = int(e.ImgSqrOn->Visible()) + int(e.ImgRmpOn->Visible()) + int(e.ImgTriOn->Visible());
    if (on > 1) Fail(who + "visible On pictures", "at most one", std::to_string(on));
    for (const TControl* c : {static_cast<const TControl*>(e.ImgSqrOff), static_cast<const TControl*>(e.ImgRmpOff),
                              static_cast<const TControl*>(e.ImgTriOff), static_cast<const TControl*>(e.ImgStart),
                              static_cast<const TControl*>(e.Image2), static_cast<const TControl*>(e.Label2),
                              static_cast<const TControl*>(e.Label3), static_cast<const TControl*>(e.Label4)})
        if (!c->Visible()) Fail(who + c->Name, "always visible", "hidden");
}

void TSoakWorld::CheckWorld() const {
    for (const TInstance& i : live_) CheckInstance(i);
    if (Application->Handle != appWindow_)
        Fail("Application.Handle", std::to_string(appWindow_) + " (the AppWindow of the last instance's host)",
             std::to_string(Application->Handle));
    const TInstance* newest = Newest();
    // An empty event stands for no handler, which is what must remain once the last instance has
    // gone.
    const TNotifyEvent expected =
        newest ? TNotifyEvent::Bind<&TVclKestroPlug::ForwardHint>(static_cast<TVclKestroPlug*>(newest->plug))
               : TNotifyEvent();
    if (!(Application->OnHint == expected))
        Fail("Application.OnHint", newest ? "the newest live instance's ForwardHint" : "no handler",
             Application->OnHint ? "another handler" : "no handler");
    if (Application->Hint() != appHint_) Fail("Application.Hint", "\"" + appHint_ + "\"", "\"" + Application->Hint() + "\"");
    if (SynthResModule != resModule_) Fail("the menu module", "the one the first instance made", "another");
    // A window left by an ended instance shows up here, since OurWindows counts live editors only.
    const size_t ours = OurWindows().size();
    if (static_cast<size_t>(headless::LiveWindowCount()) != ours)
        Fail("windows of ours", std::to_string(ours) + " (those the live editors hold)",
             std::to_string(headless::LiveWindowCount()));
    for (TWindowHandle w : deadWindows_)
        if (platform::IsWindow(w)) Fail("window " + std::to_string(w), "gone", "a window again");
    // Checked in one direction only: an armed source needs a running timer, but a running timer
    // without an armed source passes. With no instances none_of is true, so any armed source is a
    // finding.
    if (headless::TickWakerArmed() &&
        std::none_of(live_.begin(), live_.end(), [&](const TInstance& i) { return TimerRunning(i); }))
        Fail("the tick source", "unarmed while no timer runs", "armed");
}

// Runs between ModuleUnload and headless::Reset, so the counts are those the unload itself left.
void TSoakWorld::CheckNothingLeft() const {
    if (Application != nullptr) Fail("the application object after unload", "none", "still there");
    if (SynthResModule != nullptr || FindGlobalRoot("SynthResModule") != nullptr)
        Fail("the menu module after unload", "released", "still there");
    if (headless::LiveWindowCount() != 0)
        Fail("windows of ours after unload", "0", std::to_string(headless::LiveWindowCount()));
    if (headless::TickWakerCount() != 0)
        Fail("tick sources after unload", "0", std::to_string(headless::TickWakerCount()));
}

void TSoakWorld::Finish() {
    while (!live_.empty() || !hostWindows_.empty()) {
        calls_.clear();
        // While both kinds remain, the order is random, 60 to 40 in favour of instances, so a host
        // window may go before or after the editors in it.
        const bool instance = !live_.empty() && (hostWindows_.empty() || random_.Chance(60));
        if (instance) DestroyInstance();
        else DestroyHostWindow();
        CheckWorld();
        ++figures_.steps;
    }
    Describe("module unload");
    // Cleared before the unload, so that if it throws, the destructor doesn't unload a second
    // time.
    loaded_ = false;
    ModuleUnload();
    CheckNothingLeft();
    headless::Reset();
}

// Called from the destructor, where an escaping exception would terminate the program, so
// everything is caught and only reported. The model's checks are skipped, as the state is already
// known to be off.
void TSoakWorld::Abandon() {
    loaded_ = false;
    try {
        for (const TInstance& i : live_) i.raw.Destroy();
        live_.clear();
        for (const THostWindow& w : hostWindows_) headless::DestroyHostWindow(w.handle);
        hostWindows_.clear();
        ModuleUnload();
        headless::Reset();
    } catch (...) {
        std::fprintf(stderr, "soak: the module could not be unloaded after the finding\n");
    }
}
