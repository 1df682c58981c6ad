// A plain top-level window standing in for a host's, for an editor to be
// shown in.
#pragma once

#include <windows.h>

// Shown without activation: with no window manager, Wine waits two seconds
// for one when an activated window goes. Null when it cannot be made.
HWND NewHostWindow(const char* title, POINT at, SIZE size, DWORD exStyle = 0);
