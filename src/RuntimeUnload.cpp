#include "RuntimeUnload.h"

// The C++ run-time's hook for leak checkers: it frees the emergency pool
// for exceptions, which it otherwise keeps for good. Nothing of ours throws
// after the module's unload steps, so the pool is not missed.
namespace __gnu_cxx {
void __freeres();
}

void ReleaseRuntimeAtUnload() { __gnu_cxx::__freeres(); }
