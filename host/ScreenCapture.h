// A window as it is on screen, native controls and all: the screen's pixels
// under the window's rectangle (drawing a window into a memory DC leaves
// native controls out under Wine).
#pragma once

#include <windows.h>

#include "host/Picture.h"

TPicture CaptureWindowFromScreen(HWND window);
