// A pool timer with the finest timer resolution asked for while it lives:
// pool timers fire on the system's clock tick, every 15.625 ms unless a
// program of the process asks for more.
#include "toolkit/win32/Win32.h"
// Win32.h first: the multimedia header needs the Windows types.
#include <mmsystem.h>

#include <atomic>
#include <optional>

#include "toolkit/win32/Once.h"
#include "toolkit/win32/WakeTimer.h"

namespace win32 {

namespace {

using TPeriodCall = MMRESULT(WINAPI*)(UINT period);
using TCapsCall = MMRESULT(WINAPI*)(LPTIMECAPS caps, UINT size);

template <typename Call>
Call Procedure(HMODULE library, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The multimedia library's timer calls. It is loaded when pool timers are
// chosen, never under the loader lock, and kept for the process's life
// (pinned), so no start pays for the load and no unload must free it: only
// systems without a high-resolution timer come here, and the module imports
// nothing that every host would then have to load.
struct TTimerCalls {
    TCapsCall caps = nullptr;
    TPeriodCall begin = nullptr;
    TPeriodCall end = nullptr;
};

TTimerCalls LoadTimerCalls() {
    HMODULE winmm = LoadLibraryW(L"winmm.dll");
    if (winmm == nullptr || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"winmm.dll", &winmm))
        return TTimerCalls{};
    return TTimerCalls{Procedure<TCapsCall>(winmm, "timeGetDevCaps"), Procedure<TPeriodCall>(winmm, "timeBeginPeriod"),
                       Procedure<TPeriodCall>(winmm, "timeEndPeriod")};
}

const TTimerCalls& TimerCalls() { return OnceValue<TTimerCalls, LoadTimerCalls>(); }

// What the requests of the process hold: all ask for the same period.
struct TRequests {
    std::atomic<int> held{0};
    std::atomic<UINT> period{0};
    // At unload, what a timer still holds is given back: no destructor of it
    // runs after that.
    ~TRequests() {
        for (; held > 0; --held) TimerCalls().end(period);
    }
};
TRequests requests;

class TResolutionRequest {
public:
    TResolutionRequest() {
        const TTimerCalls& calls = TimerCalls();
        TIMECAPS caps;
        if (calls.caps == nullptr || calls.begin == nullptr || calls.end == nullptr) return;
        if (calls.caps(&caps, sizeof caps) != MMSYSERR_NOERROR || calls.begin(caps.wPeriodMin) != TIMERR_NOERROR) return;
        period_ = caps.wPeriodMin;
        requests.period = period_;
        ++requests.held;
    }
    ~TResolutionRequest() {
        if (period_ == 0) return;
        --requests.held;
        TimerCalls().end(period_);
    }
    TResolutionRequest(const TResolutionRequest&) = delete;
    TResolutionRequest& operator=(const TResolutionRequest&) = delete;

private:
    UINT period_ = 0;
};

class TResolutionWakeTimer final : public TWakeTimer {
public:
    TResolutionWakeTimer(TWakeTimerFired fired, void* context)
        : fired_(fired), context_(context), timer_(CreateThreadpoolTimer(Fired, this, nullptr)) {}

    ~TResolutionWakeTimer() override {
        if (timer_ == nullptr) return;
        SetThreadpoolTimer(timer_, nullptr, 0, 0);
        WaitForThreadpoolTimerCallbacks(timer_, TRUE);
        CloseThreadpoolTimer(timer_);
    }

    bool Made() const { return timer_ != nullptr; }

    void Set(int64_t waitMicros) override {
        if (!resolution_) resolution_.emplace();
        // Relative, in 100 ns units: the pool's absolute times are wall-clock times.
        ULARGE_INTEGER relative;
        relative.QuadPart = static_cast<ULONGLONG>(-(waitMicros * 10 + 1));
        FILETIME due{relative.LowPart, relative.HighPart};
        SetThreadpoolTimer(timer_, &due, 0, 0);
    }

    void Cancel() override {
        SetThreadpoolTimer(timer_, nullptr, 0, 0);
        resolution_.reset();
    }

private:
    static void CALLBACK Fired(PTP_CALLBACK_INSTANCE, void* self, PTP_TIMER) {
        auto* timer = static_cast<TResolutionWakeTimer*>(self);
        timer->fired_(timer->context_);
    }

    TWakeTimerFired fired_;
    void* context_;
    std::optional<TResolutionRequest> resolution_;  // while set
    PTP_TIMER timer_;
};

}  // namespace

std::unique_ptr<TWakeTimer> MakeResolutionWakeTimer(TWakeTimerFired fired, void* context) {
    auto timer = std::make_unique<TResolutionWakeTimer>(fired, context);
    if (!timer->Made()) return nullptr;
    return timer;
}

void LoadTimerResolution() { TimerCalls(); }

}  // namespace win32
