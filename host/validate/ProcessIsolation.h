// Runs a command line in a process of its own with its output (stdout and
// stderr together) read line by line as it comes, and a time-out, so that a
// crash or a hang in there ends that process and nothing else.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

struct TChildEnd {
    bool started = false;
    bool timedOut = false;
    DWORD exitCode = 0;
    std::string startError;
};

TChildEnd RunIsolated(const std::string& commandLine, double timeoutSeconds,
                      const std::function<void(const std::string& line)>& onLine);

// This program's own path, to run it again.
std::string OwnProgramPath();

// Quoted for the command line, as the C run-time splits it.
std::string QuotedArgument(const std::string& argument);
