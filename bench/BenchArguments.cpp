/*
 * Walks the command line once from left to right over preset defaults, so a repeated option's last
 * value wins, then checks the numbers and settles the module path last.
 */
#include "bench/BenchArguments.h"

#include <cstdlib>
#include <stdexcept>

#include "bench/PlugSession.h"

TBenchArguments ParseBenchArguments(int argc, char** argv, double defaultSeconds) {
    TBenchArguments arguments{"", defaultSeconds, 1, "", 256};
    const char* module = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option at the very end has no value, so it matches no branch below and ends in the
        // usage error.
        const bool hasValue = i + 1 < argc;
        if (argument == "--seconds" && hasValue) {
            arguments.seconds = std::atof(argv[++i]);
        } else if (argument == "--speed" && hasValue) {
            arguments.speed = std::atoi(argv[++i]);
        } else if (argument == "--up-to" && hasValue) {
            arguments.upTo = std::atoi(argv[++i]);
        } else if (argument == "--trace" && hasValue) {
            arguments.trace = argv[++i];
        } else if (argument.rfind("--", 0) != 0 && module == nullptr) {
            module = argv[i];
        } else {
            throw std::invalid_argument("usage: " + std::string(argv[0]) + " [MODULE] [--seconds N] [--speed S] [--trace FILE] [--up-to N]");
        }
    }
    // atof gives 0 for text that is no number, so "--seconds abc" is refused here too.
    if (arguments.seconds <= 0) throw std::invalid_argument("--seconds must be above 0");
    if (arguments.upTo < 1) throw std::invalid_argument("--up-to must be 1 or more");
    arguments.module = ModulePathOr(module);
    return arguments;
}
