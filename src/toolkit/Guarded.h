// Nothing thrown leaves the module: every way in (a table entry of the
// host's, a window procedure, a wake of the tick source, the loader's
// calls) runs its body through Guarded, which answers OnFailure instead.
// A debug build reports what it caught, and where, to the platform's debug
// output; a release build reports nothing.
#pragma once

#include <cstdio>
#include <exception>

#include "toolkit/Platform.h"

// One line of the module's debug output: "KestroPlug: Where: What".
inline void DebugReport(const char* where, const char* what) noexcept {
    char line[256];
    std::snprintf(line, sizeof line, "KestroPlug: %s: %s\n", where, what);
    platform::DebugOutput(line);
}

// Inside a handler: reports the exception being handled.
inline void ReportCaught([[maybe_unused]] const char* where) noexcept {
#ifndef NDEBUG
    try {
        throw;
    } catch (const std::exception& e) {
        DebugReport(where, e.what());
    } catch (...) {
        DebugReport(where, "an exception of no standard type");
    }
#endif
}

template <typename R, typename F>
R Guarded(const char* where, R onFailure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        ReportCaught(where);
        return onFailure;
    }
}

template <typename F>
void Guarded(const char* where, F&& body) noexcept {
    try {
        body();
    } catch (...) {
        ReportCaught(where);
    }
}
