#include "toolkit/win32/TickFrames.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "toolkit/Platform.h"
#include "toolkit/ThreadRecord.h"
#include "toolkit/win32/Once.h"

namespace win32 {

namespace {

// Microseconds of one frame of the display.
int64_t AskFrameMicros() {
    HDC screen = GetDC(nullptr);
    const int hz = GetDeviceCaps(screen, VREFRESH);
    ReleaseDC(nullptr, screen);
    return int64_t{1000000} / (hz > 1 ? hz : 60);
}

// Asked once, by whichever editor's thread comes first.
int64_t FrameMicros() { return OnceValue<int64_t, AskFrameMicros>(); }

// A thread's bars, in its record while it has one. This thread's alone.
struct TThreadFrames {
    int bars = 0;
    std::vector<TFramedBar*> waiting;  // in the order their moves came
    int64_t nextFrame = 0;             // no move is shown before it
};

TThreadFrames* FramesIfAny() {
    const TThreadRecord* thread = ThisThreadIfAny();
    return thread != nullptr ? static_cast<TThreadFrames*>(thread->frames) : nullptr;
}

// Showing a move calls nothing of the model's, so no bar comes or goes
// while the pass runs.
void Show(TThreadFrames& frames, int64_t now) {
    for (TFramedBar* bar : frames.waiting) TFramedBar::FrameDue(*bar);
    frames.waiting.clear();
    frames.nextFrame = now + FrameMicros();
}

}  // namespace

TFramedBar::TFramedBar() {
    void*& frames = ThisThread().frames;
    if (frames == nullptr) frames = new TThreadFrames();
    ++static_cast<TThreadFrames*>(frames)->bars;
}

TFramedBar::~TFramedBar() {
    TThreadFrames* frames = FramesIfAny();
    if (frames == nullptr) return;
    LeaveFrame();
    if (--frames->bars > 0) return;
    delete frames;
    ThisThreadIfAny()->frames = nullptr;
    TidyThisThread();
}

void TFramedBar::FrameDue(TFramedBar& bar) {
    bar.waiting_ = false;
    bar.ShowTickMove();
}

void TFramedBar::WaitForFrame() {
    if (waiting_) return;
    if (TThreadFrames* frames = FramesIfAny()) {
        frames->waiting.push_back(this);
        waiting_ = true;
    }
}

void TFramedBar::LeaveFrame() {
    if (!waiting_) return;
    waiting_ = false;
    TThreadFrames* frames = FramesIfAny();
    if (frames == nullptr) return;
    auto& w = frames->waiting;
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void RunFramePass() {
    TThreadFrames* frames = FramesIfAny();
    if (frames == nullptr || frames->waiting.empty()) return;
    const int64_t now = platform::NowMicros();
    if (now >= frames->nextFrame) Show(*frames, now);
}

void RunFramePassNow() {
    TThreadFrames* frames = FramesIfAny();
    if (frames != nullptr && !frames->waiting.empty()) Show(*frames, platform::NowMicros());
}

}  // namespace win32
