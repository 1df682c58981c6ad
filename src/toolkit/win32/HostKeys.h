// The host's keys stay the host's: a key none of our windows uses goes to the
// host window that had the focus before ours took it, as if the editor had
// not been touched, and a mouse action on a window that takes no keys gives
// the focus back there.
#pragma once

#include <windows.h>

namespace win32 {

// One of our windows took the focus from Previous (null: from no window).
void FocusTaken(HWND previous);

// A key message that Window does not use: the key is posted to the host's
// window, through the host's own message loop, and the characters that
// Window was sent for it are dropped, since that loop makes them again for
// the host. False when there is no host window to take it.
bool HandKeyToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// After a mouse action on Window: if one of our windows holds the focus, the
// host's window gets it back.
void GiveFocusBack(HWND window);

// Before Window, or a window inside it, is hidden or destroyed while it has
// the focus: a window of another thread around it would be sent the focus,
// and the call would wait for that thread, so the focus goes to none.
void LetGoOfFocus(HWND window);

}  // namespace win32
