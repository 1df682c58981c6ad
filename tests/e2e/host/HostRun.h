// kestro-host (or another program) run as a child of the test, as a user's
// shell runs it: its output into files, its exit code, within a time limit.
#pragma once

#include <string>
#include <vector>

struct THostRun {
    unsigned long exitCode = 0;
    std::string out;  // stdout, without carriage returns
    long carriageReturns = 0;  // in stdout as written
    std::string err;  // stderr, likewise
};

// Runs PROGRAM with ARGS; OUTPUT is the path its stdout and stderr are
// written to (OUTPUT.stdout, OUTPUT.stderr). Throws when it cannot be
// started or has not ended after LIMIT seconds (then it is ended).
THostRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& output,
                    int limitSeconds);

// A file's contents, and a text file's without carriage returns; the path
// in UTF-8. Throws when it cannot be read.
std::string ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
