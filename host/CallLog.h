// The log of a session: every host call and the host's own steps (lines
// starting with '#'), one line each, as they happen. To a file, to stdout
// ("-"), or nowhere (no path).
#pragma once

#include <cstdio>
#include <string>

#include "host/HostObject.h"

class TCallLog {
public:
    // Throws TCommandError(ExitFailure) when the file cannot be written.
    explicit TCallLog(const std::string& path);
    ~TCallLog();
    TCallLog(const TCallLog&) = delete;
    TCallLog& operator=(const TCallLog&) = delete;

    void Call(const THostCall& call);
    void Step(const std::string& step);
    // Lines are buffered while the plugin ticks; the host flushes in its
    // idle time, and at every step.
    void Flush();
    // Every open log, for a process that is about to end abruptly.
    static void FlushAll();

private:
    void Line(const std::string& line);
    FILE* out_ = nullptr;
    bool ownsFile_ = false;
};
