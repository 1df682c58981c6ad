// The windows benches' command line: [MODULE] [--seconds N] [--speed S] [--trace FILE] [--up-to N].
#pragma once

#include <cstdint>
#include <string>

struct TBenchArguments {
    std::string module;  // the module of this build unless given
    double seconds;
    int32_t speed;  // of the generators the bench starts: 1 unless given
    std::string trace;  // none unless given
    int upTo;           // the most instances a bench that makes many makes
};

// Throws std::invalid_argument with a usage line for anything else.
TBenchArguments ParseBenchArguments(int argc, char** argv, double defaultSeconds);
