/*
 * Looks an atom up without adding it and drops the result.
 */
#include "bench/TraceMark.h"

#include <windows.h>

void MarkInServerTrace(const std::string& text) { GlobalFindAtomA(("kestro-mark " + text).c_str()); }
