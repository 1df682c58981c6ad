// What the pieces of the Windows platform share: handle conversions, the
// module's instance and its window classes.
#pragma once

#include <windows.h>

#include "toolkit/Types.h"

namespace win32 {

inline HWND ToHwnd(TWindowHandle handle) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)); }
inline TWindowHandle ToHandle(HWND hwnd) { return static_cast<TWindowHandle>(reinterpret_cast<uintptr_t>(hwnd)); }

// The module this code is linked into (the plugin DLL or a test program),
// which owns our window classes.
HINSTANCE ModuleInstance();

// Registers a window class of this module once while it is loaded; the
// class is removed when the module ends.
void RegisterClassOnce(const char* name, WNDPROC proc);

}  // namespace win32
