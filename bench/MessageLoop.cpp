/*
 * Serves the calling thread's message queue, either until it is empty or for a set time, through
 * one shared dispatch step.
 */
#include "bench/MessageLoop.h"

#include "toolkit/Clock.h"

namespace {

void Dispatch(const MSG& message, const TMessageSeen& seen) {
    if (seen) seen(message);
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

}  // namespace

void DeliverQueued(const TMessageSeen& seen) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) Dispatch(message, seen);
}

int64_t RunMessageLoop(double seconds, const TMessageSeen& seen) {
    const int64_t end = platform::NowMicros() + static_cast<int64_t>(seconds * 1e6);
    const UINT_PTR deadline = SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), nullptr);
    int64_t busy = 0;
    MSG message;
    // The clock is checked as well because WM_TIMER is handed out only when nothing else is
    // queued, so a busy queue would hold the deadline back.
    while (platform::NowMicros() < end && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == WM_TIMER && message.wParam == deadline) break;
        const int64_t start = platform::NowMicros();
        Dispatch(message, seen);
        busy += platform::NowMicros() - start;
    }
    KillTimer(nullptr, deadline);
    return busy;
}
