#include "toolkit/win32/HostKeys.h"

#include "toolkit/win32/PeerWindow.h"

namespace win32 {

namespace {

// The host's window that last gave the focus to one of ours: one for the
// module, since the focus is the thread's and moves between our editors too.
HWND hostFocus = nullptr;

bool IsOurs(HWND window) { return TPeerWindow::FromWindow(window) != nullptr; }

// Where the focus was before ours had it, else the top-level window of the
// host around Window; null when Window has no host around it.
HWND HostWindowFor(HWND window) {
    if (hostFocus != nullptr && !IsOurs(hostFocus) && IsWindow(hostFocus)) return hostFocus;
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

void GiveFocusBack(HWND window) {
    if (!IsOurs(GetFocus())) return;
    if (HWND host = HostWindowFor(window)) SetFocus(host);
}

}  // namespace win32
