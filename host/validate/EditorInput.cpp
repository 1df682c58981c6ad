/*
 * Plays a user's mouse by posting messages to a window and then running the calling thread's
 * message loop so that they take effect. Mouse helpers post their whole sequence first and deliver
 * it afterwards, in posting order. Positions are client coordinates of the target window.
 */
#include "host/validate/EditorInput.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

bool DeliverOne() {
    MSG message;
    // A null window takes messages for any window of this thread, not just the one posted to.
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

void Post(HWND window, UINT message, WPARAM buttons, POINT at) {
    PostMessageA(window, message, buttons, MAKELPARAM(at.x, at.y));
}

struct TClassSearch {
    const char* className;
    HWND found = nullptr;
};

BOOL CALLBACK NoteIfOfClass(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<TClassSearch*>(data);
    char name[64] = "";
    GetClassNameA(child, name, sizeof name);
    // Returning TRUE continues the enumeration; a match, ignoring case, stops it.
    if (lstrcmpiA(name, search->className) != 0) return TRUE;
    search->found = child;
    return FALSE;
}

}  // namespace

void DeliverQueued() {
    const auto end = Clock::now() + std::chrono::milliseconds(200);
    // Ends when the queue is empty or 200 ms have passed, whichever comes first.
    while (Clock::now() < end && DeliverOne()) {
    }
}

void DeliverFor(int milliseconds) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        if (DeliverOne()) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // Sleeps until input or the deadline. MWMO_INPUTAVAILABLE also wakes it for input already
        // seen but still queued.
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(left), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void MoveOver(HWND window, POINT at) {
    Post(window, WM_MOUSEMOVE, 0, at);
    DeliverQueued();
}

void ClickAt(HWND window, POINT at) {
    Post(window, WM_MOUSEMOVE, 0, at);
    Post(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Post(window, WM_LBUTTONUP, 0, at);
    DeliverQueued();
}

void RightClickAt(HWND window, POINT at) {
    Post(window, WM_RBUTTONDOWN, MK_RBUTTON, at);
    Post(window, WM_RBUTTONUP, 0, at);
    DeliverQueued();
}

HWND ChildOfClass(HWND parent, const char* className) {
    TClassSearch search{className};
    EnumChildWindows(parent, NoteIfOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

POINT ScreenPointOf(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}
