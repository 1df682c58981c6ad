// One run of a host program as a user runs it, and what it must show: its
// exit code, its output and the files it writes. Each test program gives a
// table of them; each case is one test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "oracle/Shape.h"
#include "tests/e2e/host/PngFile.h"

struct TPixelCheck {
    int x = 0, y = 0;
    TRgb colour{};
};

// A picture the run writes: its size and some of its pixels.
struct TImageCheck {
    std::string file{};
    int width = 0, height = 0;
    std::vector<TPixelCheck> pixels{};
};

// The CSV that `run --ticks ROWS` writes for a new instance: the generator's
// stream move for move, from the bar's start.
struct TStreamCheck {
    std::string csv{};
    oracle::TShape shape = oracle::TShape::Ramp;
    int32_t speed = 0;
    int rows = 0;
};

// Every field has an initializer, so a case names only what it checks.
struct THostCase {
    std::string name{};
    std::vector<std::string> args{};
    unsigned long exit = 0;
    std::string host = KESTRO_HOST_PATH;
    std::string stderrLine{};                // a whole line of stderr
    std::string stdoutFile{};                // stdout exactly, @MODULE@ and @VERSION@ filled in
    std::string module{};                    // what @MODULE@ stands for
    std::vector<std::string> stdoutHas{};    // regular expressions, each matching a whole line
    std::vector<std::string> stdoutLacks{};  // regular expressions no line may contain
    std::string log{};                       // a file the run writes, with:
    std::string logFile{};                   //   its text exactly
    std::vector<std::string> logHas{};       //   lines matching these
    std::vector<TImageCheck> images{};
    std::optional<TStreamCheck> stream{};
    std::string bytesFile{};  // a file the run writes, holding bytes
    std::vector<uint8_t> bytes{};
    std::function<void()> prepare{};  // makes what the run reads
    int limitSeconds = 100;           // inside the test's own time-out, so a hang fails with a reason
};

// The cases of one test program, each a test of that suite; the shared main
// registers them.
struct THostCaseTable {
    std::string suite;
    std::vector<THostCase> cases;
};
THostCaseTable HostCases();

// Runs the case's program and checks everything the case names.
void RunAndCheck(const THostCase& c);

// A regular expression matching TEXT literally.
std::string Literal(const std::string& text);
