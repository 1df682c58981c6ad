// Kernel handles and TLS indexes a process holds, counted from inside it:
// Wine keeps no handle count, so every handle value is asked for.
#pragma once

#include <cstdint>
#include <set>

// The handle values that name an object.
std::set<uintptr_t> OpenHandleValues();
// TLS indexes taken, of the process's fixed and expansion ones.
long TlsIndexesTaken();
