// What the C++ run-time linked into the module keeps per load until asked,
// given back when a host frees the library.
#pragma once

// [host thread, FreeLibrary's detach, after the module's own unload steps]
void ReleaseRuntimeAtUnload();
