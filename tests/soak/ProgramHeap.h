// The unload cycles' own objects live in a heap of their own, so that what
// the process commits can be counted without the counting program's share:
// its host objects, window lists and records come and go on every cycle,
// on the worker threads too, and the heap they are in grows by its own
// pattern of use, not by what the module keeps.
#pragma once

#include <windows.h>

#include <cstdint>
#include <set>

HANDLE ProgramHeap();

// Where the program's heap has its memory, by allocation base.
std::set<const void*> ProgramHeapRegions();
// What the program's heap has committed.
uint64_t ProgramHeapCommittedBytes();
