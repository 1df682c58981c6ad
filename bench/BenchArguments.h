// The windows benches' command line: [MODULE] [--seconds N] [--speed S] [--trace FILE].
#pragma once

#include <cstdint>
#include <string>

struct TBenchArguments {
    std::string module;  // the module of this build unless given
    double seconds;
    int32_t speed;  // of the generators the bench starts: 1 unless given
    std::string trace;  // none unless given
};

// Throws std::invalid_argument with a usage line for anything else.
TBenchArguments ParseBenchArguments(int argc, char** argv, double defaultSeconds);
