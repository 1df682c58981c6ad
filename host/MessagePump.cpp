#include "host/MessagePump.h"

#include <windows.h>

#include <algorithm>

namespace {

// However busy the queue, the loop looks up from it this often to see
// whether it should end.
constexpr ULONGLONG kLongestBatchMs = 10;

// Returns true when it found the queue empty.
bool DeliverQueued() {
    const ULONGLONG until = GetTickCount64() + kLongestBatchMs;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (GetTickCount64() >= until) return false;
    }
    return true;
}

}  // namespace

void PumpMessages(double seconds, const std::function<bool()>& stop,
                  const std::function<void()>& idle) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds * 1000.0);
    ULONGLONG nextIdle = 0;
    for (;;) {
        const bool empty = DeliverQueued();
        const ULONGLONG now = GetTickCount64();
        if (stop()) return;
        if (now >= end) {
            if (empty || now >= end + kLongestDrainMs) return;
            continue;
        }
        if (!empty) continue;
        if (idle && now >= nextIdle) {
            idle();
            nextIdle = now + kIdlePeriodMs;
        }
        const ULONGLONG wake = idle ? std::min(end, nextIdle) : end;
        // Woken by any message, including those posted by other threads.
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(wake > now ? wake - now : 0), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}
