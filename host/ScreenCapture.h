// A window as it is on screen, native controls and all: the screen's pixels
// under the window's rectangle (drawing a window into a memory DC leaves
// native controls out under Wine).
#pragma once

#include <windows.h>

#include "host/Picture.h"

TPicture CaptureWindowFromScreen(HWND window);

// The same once every window of the thread has painted what is pending.
TPicture CapturePaintedWindow(HWND window);
