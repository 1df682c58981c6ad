#include "host/drive/MessagePump.h"

#include <algorithm>

#include "host/CommandLine.h"
#include "host/drive/HostClock.h"

namespace {

// However busy the queue, the loop looks up from it this often to see
// whether it should end.
constexpr ULONGLONG kLongestBatchMs = 10;

void Dispatch(const MSG& message) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

// Returns true when it found the queue empty.
bool DeliverBatch() {
    const ULONGLONG until = GetTickCount64() + kLongestBatchMs;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        Dispatch(message);
        if (GetTickCount64() >= until) return false;
    }
    return true;
}

const char kMarkerClass[] = "KestroHostMarker";
constexpr UINT kMarker = WM_APP + 7;

LRESULT CALLBACK MarkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMarker) {
        if (auto* seen = reinterpret_cast<bool*>(GetWindowLongPtrA(window, GWLP_USERDATA))) *seen = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The calling thread's message-only marker window, made at its first settle
// and kept: a window made for every click costs more than the click (about
// a millisecond of the server's under Wine), between the press and its
// handling.
HWND ThreadMarker() {
    static const bool registered = [] {
        WNDCLASSA marker{};
        marker.lpfnWndProc = MarkerProc;
        marker.hInstance = GetModuleHandleA(nullptr);
        marker.lpszClassName = kMarkerClass;
        return RegisterClassA(&marker) != 0;
    }();
    thread_local HWND window = nullptr;
    if (window != nullptr) return window;
    window = registered ? CreateWindowExA(0, kMarkerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          GetModuleHandleA(nullptr), nullptr)
                        : nullptr;
    if (window == nullptr) throw TCommandError(ExitFailure, "cannot create the host's marker window");
    return window;
}

}  // namespace

void PumpMessages(double seconds, const std::function<bool()>& stop, const std::function<void()>& idle) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds * 1000.0);
    ULONGLONG nextIdle = 0;
    for (;;) {
        const bool empty = DeliverBatch();
        const ULONGLONG now = GetTickCount64();
        if (stop && stop()) return;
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

void DeliverQueued() { PumpMessages(0); }

void DeliverFor(int milliseconds) { PumpMessages(milliseconds / 1000.0); }

void DeliverUntilSignalled(HANDLE object) {
    while (MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) DeliverQueued();
}

// Posted messages come out of the queue in the order they went in, also
// inside a control's own loop (which dispatches what it does not want), so
// the marker is handled after everything posted before it.
void Settle() {
    bool settled = false;
    HWND marker = ThreadMarker();
    SetWindowLongPtrA(marker, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&settled));
    PostMessageA(marker, kMarker, 0, 0);
    PumpMessages(kLongestSettleMs / 1000.0, [&] { return settled; });
    SetWindowLongPtrA(marker, GWLP_USERDATA, 0);
    if (!settled) throw TCommandError(ExitFailure, "the editor did not take the input in time");
}

int64_t RunMessageLoop(double seconds, const TMessageSeen& seen) {
    const double end = NowMs() + seconds * 1000.0;
    const UINT_PTR deadline = SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), nullptr);
    double busyMs = 0;
    MSG message;
    while (NowMs() < end && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == WM_TIMER && message.wParam == deadline) break;
        const double start = NowMs();
        if (seen) seen(message);
        Dispatch(message);
        busyMs += NowMs() - start;
    }
    KillTimer(nullptr, deadline);
    return static_cast<int64_t>(busyMs * 1000.0);
}
