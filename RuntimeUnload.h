// What the C and C++ run-times linked into the module keep per load, given
// back when a host frees the library.
#pragma once

#include <windows.h>

// [host thread, FreeLibrary's detach, after the module's own unload step]
void ReleaseRuntimeAtUnload(HINSTANCE module);
