// The windows benches' command line: [MODULE] [--seconds N] [--trace FILE].
#pragma once

#include <string>

struct TBenchArguments {
    std::string module;  // the module of this build unless given
    double seconds;
    std::string trace;  // none unless given
};

// Throws std::invalid_argument with a usage line for anything else.
TBenchArguments ParseBenchArguments(int argc, char** argv, double defaultSeconds);
