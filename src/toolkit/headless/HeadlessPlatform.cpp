// A window system without windows: handles are numbers, geometry follows the
// model, and time moves only when a test says so.
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Lock.h"
#include "toolkit/ModuleEntry.h"
#include "toolkit/Timer.h"
#include "toolkit/headless/Headless.h"

namespace {

struct TWindowRecord {
    TWinControl* control = nullptr;  // null for a host window
    TWindowHandle parent = 0;
    TPoint origin;  // host windows: their screen origin
};

struct TState {
    std::map<TWindowHandle, TWindowRecord> windows;
    TWindowHandle nextHandle = 0x100;
    TPoint cursor;
    TWindowHandle capture = 0;
    std::function<TMenuItem*(TMenuItem&)> chooser;
    int popups = 0;
    int64_t clock = 0;
    bool timersAvailable = true;
    bool tickWindowsAvailable = true;
    std::vector<class THeadlessWaker*> wakers;
    headless::TWakeModel wakeModel;
    std::minstd_rand jitter;
    int wakes = 0;
    std::mutex debugMutex;  // any thread may report
    std::vector<std::string> debugOutput;
};

TState& State() {
    static TState state;
    return state;
}

thread_local void* threadSlot = nullptr;
thread_local int moduleDepth = 0;

TWindowHandle NewHandle() { return State().nextHandle += 4; }

TPoint ScreenOrigin(TWindowHandle window) {
    const auto it = State().windows.find(window);
    if (it == State().windows.end()) return {};
    const TWindowRecord& r = it->second;
    if (r.control == nullptr) return r.origin;
    const TPoint base = ScreenOrigin(r.parent);
    return {base.X + r.control->Left, base.Y + r.control->Top};
}

bool Shown(TWindowHandle window) {
    const auto it = State().windows.find(window);
    if (it == State().windows.end()) return false;
    if (it->second.control == nullptr) return true;
    return it->second.control->Visible() && (it->second.parent == 0 || Shown(it->second.parent));
}

// Inside the window and, as a child is clipped to its parent, inside every parent.
bool Hit(TWindowHandle window, TPoint screen) {
    const auto it = State().windows.find(window);
    if (it == State().windows.end()) return false;
    if (it->second.control == nullptr) return true;
    const TPoint o = ScreenOrigin(window);
    const TControl& c = *it->second.control;
    const TRect rect{o.X, o.Y, o.X + c.Width, o.Y + c.Height};
    return rect.Contains(screen) && (it->second.parent == 0 || Hit(it->second.parent, screen));
}

class THeadlessPeer : public platform::TWindowPeer {
public:
    THeadlessPeer(TWinControl& control, TWindowHandle parent) : handle_(NewHandle()) {
        State().windows[handle_] = {&control, parent, {}};
    }
    ~THeadlessPeer() override {
        if (State().capture == handle_) State().capture = 0;
        State().windows.erase(handle_);
    }
    TWindowHandle Handle() const override { return handle_; }
    void Sync() override {}
    // As the system does, a window is refused as a parent of its own ancestor.
    bool SetParentWindow(TWindowHandle parent) override {
        for (TWindowHandle up = parent; up != 0; up = headless::ParentOf(up))
            if (up == handle_) return false;
        State().windows[handle_].parent = parent;
        return true;
    }
    void Invalidate(const TRect&) override {}

private:
    TWindowHandle handle_;
};

// When the modelled platform wakes for a due time; never before now.
int64_t ModelledWake(int64_t due) {
    TState& state = State();
    int64_t at = std::max(due, state.clock);
    const int64_t grid = state.wakeModel.gridMicros;
    if (grid > 0) at = (at + grid - 1) / grid * grid;
    if (state.wakeModel.jitterMicros > 0)
        at += std::uniform_int_distribution<int64_t>(0, state.wakeModel.jitterMicros)(state.jitter);
    return at;
}

class THeadlessWaker : public platform::TTickWaker {
public:
    THeadlessWaker(platform::TWakeCallback onWake, void* context) : onWake_(onWake), context_(context) {
        State().wakers.push_back(this);
    }
    ~THeadlessWaker() override {
        auto& w = State().wakers;
        w.erase(std::remove(w.begin(), w.end(), this), w.end());
    }
    // As on Windows, the platform timer is taken at the first due time and
    // kept until disarmed, so only taking it can fail.
    void WakeAt(int64_t dueMicros) override {
        if (!holdsTimer_ && !State().timersAvailable) throw EOutOfResources("Not enough timers available");
        holdsTimer_ = armed_ = true;
        wakeAt_ = ModelledWake(dueMicros);
    }
    void Disarm() override { holdsTimer_ = armed_ = false; }
    bool Armed() const { return armed_; }
    int64_t WakeTime() const { return wakeAt_; }
    void ClockMoved() {
        if (!armed_ || State().clock < wakeAt_) return;
        armed_ = false;
        const TModuleEntry entry;
        ++State().wakes;
        onWake_(context_);
    }

private:
    platform::TWakeCallback onWake_;
    void* context_;
    bool holdsTimer_ = false;
    bool armed_ = false;
    int64_t wakeAt_ = 0;
};

}  // namespace

namespace {

// Mailboxes: work posted from any thread waits until its thread serves
// what is posted to it (headless::ServePosted), or ends it.
class THeadlessMailbox final : public platform::TMailbox {
public:
    // Room for what a thread is posted, as a system's queue has: a post
    // allocates nothing.
    THeadlessMailbox() {
        posted_.reserve(64);
        const std::lock_guard<std::mutex> lock(Mailboxes().guard);
        Mailboxes().all.push_back(this);
    }
    ~THeadlessMailbox() override {
        {
            const std::lock_guard<std::mutex> lock(Mailboxes().guard);
            auto& all = Mailboxes().all;
            all.erase(std::remove(all.begin(), all.end(), this), all.end());
        }
        while (ServeOne(this)) {
        }
    }
    bool Post(platform::TPostedWork work, void* context) override {
        const std::lock_guard<std::mutex> lock(Mailboxes().guard);
        posted_.emplace_back(work, context);
        return true;
    }
    // Runs the first thing posted to Mailbox (null: the calling thread's),
    // as a message of its own, which may end the mailbox. False when there
    // was nothing.
    static bool ServeOne(THeadlessMailbox* mailbox) {
        std::pair<platform::TPostedWork, void*> next;
        {
            const std::lock_guard<std::mutex> lock(Mailboxes().guard);
            for (THeadlessMailbox* m : Mailboxes().all)
                if (mailbox == nullptr && m->thread_ == std::this_thread::get_id()) mailbox = m;
            if (mailbox == nullptr || mailbox->posted_.empty()) return false;
            next = mailbox->posted_.front();
            mailbox->posted_.erase(mailbox->posted_.begin());
        }
        headless::Deliver([&] { next.first(next.second); });
        return true;
    }

    struct TAll {
        std::mutex guard;  // of the list and of every mailbox's work
        std::vector<THeadlessMailbox*> all;
    };
    static TAll& Mailboxes() {
        static TAll mailboxes;
        return mailboxes;
    }

private:
    std::thread::id thread_ = std::this_thread::get_id();
    std::vector<std::pair<platform::TPostedWork, void*>> posted_;
};

}  // namespace

namespace platform {

std::unique_ptr<TWindowPeer> CreatePeer(TWinControl& Control, TWindowHandle Parent) {
    return std::make_unique<THeadlessPeer>(Control, Parent);
}

bool IsWindow(TWindowHandle window) { return State().windows.count(window) != 0; }

std::unique_ptr<TMailbox> CreateMailbox() { return std::make_unique<THeadlessMailbox>(); }

void DebugOutput(const char* text) {
    const std::lock_guard<std::mutex> lock(State().debugMutex);
    State().debugOutput.emplace_back(text);
}

TPoint GetCursorPos() { return State().cursor; }

TWindowHandle GetCaptureWindow() { return State().capture; }

void SetCaptureWindow(TWindowHandle window) { State().capture = window; }

void ReleaseCaptureWindow() { State().capture = 0; }

TWindowHandle WindowFromPoint(TPoint screen) {
    // The newest shown window of ours under the point: children come after parents.
    TWindowHandle found = 0;
    for (const auto& [handle, r] : State().windows)
        if (r.control != nullptr && Shown(handle) && Hit(handle, screen)) found = handle;
    return found;
}

TPoint ScreenToClient(TWindowHandle window, TPoint screen) {
    const TPoint o = ScreenOrigin(window);
    return {screen.X - o.X, screen.Y - o.Y};
}

TSize MeasureText(const TFont& font, const std::string& text) {
    // A fixed-pitch guess: the model only needs a stable size.
    const int height = font.Height < 0 ? -font.Height : font.Height;
    return {static_cast<int>(text.size()) * (height * 6 / 10 + (font.Bold ? 1 : 0)), height};
}

TMenuItem* TrackPopupMenu(TMenuItem& Items, TPoint, TWindowHandle) {
    ++State().popups;
    return State().chooser ? State().chooser(Items) : nullptr;
}

void* ThreadSlot() { return threadSlot; }

void SetThreadSlot(void* value) { threadSlot = value; }

void TakeModuleReference() {}
void GiveBackModuleReference() {}

int ModuleDepth() { return moduleDepth; }
void SetModuleDepth(int depth) { moduleDepth = depth; }

int64_t NowMicros() { return State().clock; }

std::unique_ptr<TTickWaker> CreateTickWaker(TWakeCallback onWake, void* context) {
    // As the Windows waker reports a window it could not make.
    if (!State().tickWindowsAvailable) throw EOutOfResources("Not enough timers available");
    return std::make_unique<THeadlessWaker>(onWake, context);
}

}  // namespace platform

namespace headless {

TWindowHandle CreateHostWindow(TPoint screenOrigin) {
    const TWindowHandle h = NewHandle();
    State().windows[h] = {nullptr, 0, screenOrigin};
    return h;
}

void DestroyHostWindow(TWindowHandle window) {
    State().windows.erase(window);
    // Every window of ours whose chain of parents is gone dies with it.
    for (bool again = true; again;) {
        again = false;
        for (const auto& [handle, r] : State().windows) {
            if (r.parent != 0 && State().windows.count(r.parent) == 0) {
                TWinControl* control = r.control;
                control->HandleLost();  // the peer erases its record
                again = true;
                break;
            }
        }
    }
}

bool IsWindowShown(TWindowHandle window) { return Shown(window); }

TWindowHandle ParentOf(TWindowHandle window) {
    const auto it = State().windows.find(window);
    return it == State().windows.end() ? 0 : it->second.parent;
}

int LiveWindowCount() {
    return static_cast<int>(std::count_if(State().windows.begin(), State().windows.end(),
                                          [](const auto& w) { return w.second.control != nullptr; }));
}

void Deliver(const std::function<void()>& message) {
    const TModuleEntry entry;
    message();
}

void ServePosted() {
    while (THeadlessMailbox::ServeOne(nullptr)) {
    }
}

std::vector<std::string> TakeDebugOutput() {
    const std::lock_guard<std::mutex> lock(State().debugMutex);
    return std::exchange(State().debugOutput, {});
}

void SetCursorPos(TPoint screen) { State().cursor = screen; }

void SetCapture(TWindowHandle window) { State().capture = window; }

void SetPopupChooser(std::function<TMenuItem*(TMenuItem& items)> chooser) { State().chooser = std::move(chooser); }

int PopupCount() { return State().popups; }

namespace {

void MoveClock(int64_t micros) {
    State().clock += micros;
    // A wake may end another thread's waker: only those still there are woken.
    for (THeadlessWaker* w : std::vector<THeadlessWaker*>(State().wakers))
        if (std::find(State().wakers.begin(), State().wakers.end(), w) != State().wakers.end()) w->ClockMoved();
}

}  // namespace

void AdvanceMilliseconds(int milliseconds) {
    for (int i = 0; i < milliseconds; ++i) MoveClock(1000);
}

void AdvanceMillisecondsInOneWake(int milliseconds) { MoveClock(int64_t{milliseconds} * 1000); }

void SetWakeModel(const TWakeModel& model) { State().wakeModel = model; }

void AdvanceMicroseconds(int64_t micros) {
    const int64_t end = State().clock + micros;
    for (;;) {
        THeadlessWaker* next = nullptr;
        for (THeadlessWaker* w : State().wakers)
            if (w->Armed() && w->WakeTime() <= end && (next == nullptr || w->WakeTime() < next->WakeTime())) next = w;
        if (next == nullptr) break;
        State().clock = std::max(State().clock, next->WakeTime());
        next->ClockMoved();
    }
    State().clock = end;
}

bool TickWakerArmed() {
    return std::any_of(State().wakers.begin(), State().wakers.end(), [](auto* w) { return w->Armed(); });
}

int TickWakerCount() { return static_cast<int>(State().wakers.size()); }

int WakeCount() { return State().wakes; }

void SetTimersAvailable(bool available) { State().timersAvailable = available; }

void SetTickWindowsAvailable(bool available) { State().tickWindowsAvailable = available; }

void Reset() {
    State().cursor = {};
    State().capture = 0;
    State().chooser = nullptr;
    State().popups = 0;
    State().timersAvailable = true;
    State().tickWindowsAvailable = true;
    State().wakeModel = {};
    State().jitter.seed();
    State().wakes = 0;
    TakeDebugOutput();
}

}  // namespace headless


// A spinning lock in the word: the headless build's threads are a test's.
void TLock::Acquire() noexcept {
    std::atomic_ref<void*> word(word_);
    void* free = nullptr;
    while (!word.compare_exchange_weak(free, this, std::memory_order_acquire)) {
        free = nullptr;
        std::this_thread::yield();
    }
}

void TLock::Release() noexcept { std::atomic_ref<void*>(word_).store(nullptr, std::memory_order_release); }
