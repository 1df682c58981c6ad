#include "toolkit/win32/HostKeys.h"

#include <atomic>

#include "toolkit/win32/PeerWindow.h"

namespace win32 {

namespace {

// The host's window that last gave the focus to one of ours: one for the
// module, since the focus is the thread's and moves between our editors too.
// Atomic: editors of several threads note and read it.
std::atomic<HWND> hostFocus{nullptr};

bool IsOurs(HWND window) { return TPeerWindow::FromWindow(window) != nullptr; }

// Where the focus was before ours had it, else the top-level window of the
// host around Window; null when Window has no host around it.
HWND HostWindowFor(HWND window) {
    const HWND focus = hostFocus.load();
    if (focus != nullptr && !IsOurs(focus) && IsWindow(focus)) return focus;
    HWND root = GetAncestor(window, GA_ROOT);
    return root != nullptr && !IsOurs(root) ? root : nullptr;
}

bool IsCharacter(UINT message) {
    return message == WM_CHAR || message == WM_DEADCHAR || message == WM_SYSCHAR || message == WM_SYSDEADCHAR ||
           message == WM_UNICHAR;
}

}  // namespace

void FocusTaken(HWND previous) {
    if (previous == nullptr || !IsOurs(previous)) hostFocus = previous;
}

bool HandKeyToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND host = HostWindowFor(window);
    if (host == nullptr) return false;
    if (!IsCharacter(message)) PostMessageA(host, message, wParam, lParam);
    return true;
}

// A window of another thread that shares our input gets the focus only once
// that thread has been told, so the module lets go of it instead: the keys
// then go to the host's active window, and the host's thread moves the
// focus when it serves its messages again.
void GiveFocusBack(HWND window) {
    if (!IsOurs(GetFocus())) return;
    HWND host = HostWindowFor(window);
    if (host == nullptr) return;
    if (GetWindowThreadProcessId(host, nullptr) == GetCurrentThreadId()) SetFocus(host);
    else SetFocus(nullptr);
}

void LetGoOfFocus(HWND window) {
    const HWND focus = GetFocus();
    if (focus == nullptr || (focus != window && !IsChild(window, focus))) return;
    const HWND root = GetAncestor(window, GA_ROOT);
    if (root != nullptr && GetWindowThreadProcessId(root, nullptr) != GetCurrentThreadId()) SetFocus(nullptr);
}

}  // namespace win32
