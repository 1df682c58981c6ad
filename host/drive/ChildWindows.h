// Finding the windows an editor made: its native controls are children of
// a class the window system names.
#pragma once

#include <windows.h>

#include <string>

// The first child window (at any depth) of a window class, or null.
HWND ChildOfClass(HWND parent, const char* className);
std::string ClassOf(HWND window);
POINT ScreenPointOf(HWND window, POINT client);
