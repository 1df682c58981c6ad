// Kernel handles and TLS indexes a process holds, counted from inside it:
// Wine keeps no handle count, so every handle value is asked for.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// The handle values that name an object.
std::set<uintptr_t> OpenHandleValues();
// How many of them name an object of each type ("Event", "Thread", ...).
std::map<std::string, long> OpenHandlesByType();
// TLS indexes taken, of the process's fixed and expansion ones.
long TlsIndexesTaken();
