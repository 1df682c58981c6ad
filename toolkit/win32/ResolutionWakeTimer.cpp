// A pool timer with the finest timer resolution asked for while it lives:
// pool timers fire on the system's clock tick, every 15.625 ms unless a
// program of the process asks for more.
#include "toolkit/win32/Win32.h"
// Win32.h first: the multimedia header needs the Windows types.
#include <mmsystem.h>

#include <atomic>

#include "toolkit/win32/WakeTimer.h"

namespace win32 {

namespace {

using TPeriodCall = MMRESULT(WINAPI*)(UINT period);
using TCapsCall = MMRESULT(WINAPI*)(LPTIMECAPS caps, UINT size);

template <typename Call>
Call Procedure(HMODULE library, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// What the requests of the process hold: all ask for the same period.
struct TRequests {
    std::atomic<int> held{0};
    std::atomic<UINT> period{0};
    std::atomic<TPeriodCall> end{nullptr};
    // At unload, what a timer still holds is given back: no destructor of it
    // runs after that. Its library stays, as nothing may be freed here.
    ~TRequests() {
        for (; held > 0; --held) end.load()(period);
    }
};
TRequests requests;

// The multimedia library is loaded for a request and freed with it, never
// under the loader lock: only systems without a high-resolution timer come
// here, and the module imports nothing that every host must then load.
class TResolutionRequest {
public:
    TResolutionRequest() : library_(LoadLibraryW(L"winmm.dll")) {
        if (library_ == nullptr) return;
        const auto caps = Procedure<TCapsCall>(library_, "timeGetDevCaps");
        const auto begin = Procedure<TPeriodCall>(library_, "timeBeginPeriod");
        end_ = Procedure<TPeriodCall>(library_, "timeEndPeriod");
        TIMECAPS c;
        if (caps == nullptr || begin == nullptr || end_ == nullptr) return;
        if (caps(&c, sizeof c) != MMSYSERR_NOERROR || begin(c.wPeriodMin) != TIMERR_NOERROR) return;
        period_ = c.wPeriodMin;
        requests.period = period_;
        requests.end = end_;
        ++requests.held;
    }
    ~TResolutionRequest() {
        if (period_ != 0) {
            --requests.held;
            end_(period_);
        }
        if (library_ != nullptr) FreeLibrary(library_);
    }
    TResolutionRequest(const TResolutionRequest&) = delete;
    TResolutionRequest& operator=(const TResolutionRequest&) = delete;

private:
    HMODULE library_;
    TPeriodCall end_ = nullptr;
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
        // Relative, in 100 ns units: the pool's absolute times are wall-clock times.
        ULARGE_INTEGER relative;
        relative.QuadPart = static_cast<ULONGLONG>(-(waitMicros * 10 + 1));
        FILETIME due{relative.LowPart, relative.HighPart};
        SetThreadpoolTimer(timer_, &due, 0, 0);
    }

private:
    static void CALLBACK Fired(PTP_CALLBACK_INSTANCE, void* self, PTP_TIMER) {
        auto* timer = static_cast<TResolutionWakeTimer*>(self);
        timer->fired_(timer->context_);
    }

    TWakeTimerFired fired_;
    void* context_;
    TResolutionRequest resolution_;
    PTP_TIMER timer_;
};

}  // namespace

std::unique_ptr<TWakeTimer> MakeResolutionWakeTimer(TWakeTimerFired fired, void* context) {
    auto timer = std::make_unique<TResolutionWakeTimer>(fired, context);
    if (!timer->Made()) return nullptr;
    return timer;
}

int TimerResolutionRequests() { return requests.held; }

}  // namespace win32
