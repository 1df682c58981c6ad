#include "host/MessagePump.h"

#include <windows.h>

namespace {

void DeliverQueued() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

void PumpMessages(double seconds, const std::function<bool()>& stop) {
    ULONGLONG end = GetTickCount64() + ULONGLONG(seconds * 1000.0);
    DeliverQueued();
    for (ULONGLONG now = GetTickCount64(); now < end && !stop(); now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(end - now), QS_ALLINPUT);
        DeliverQueued();
    }
}
