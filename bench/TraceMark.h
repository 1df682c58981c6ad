// A mark in a trace of the wineserver (wineserver -d1): one request that
// carries its text, so a script can cut the trace into a bench's steps.
#pragma once

#include <string>

// Asks the server for an atom named "kestro-mark " + text; ASCII text only.
void MarkInServerTrace(const std::string& text);
