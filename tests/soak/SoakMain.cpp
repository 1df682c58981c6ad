// The soak: seeded random sequences of host calls, user input and generator
// ticks, each in a module lifetime of its own, with every invariant checked
// after every step and leaks looked for after every unload.
//
//   soak [--seed N] [--sequences K | --seconds T] [--steps M] [--trace]
//
// Sequence k uses seed N+k. A finding prints the seed and the step, and
// `soak --seed S --steps M --trace` replays that sequence up to the step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/soak/SoakWorld.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

// Leak checking on whatever the environment says.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
#endif

namespace {

struct TOptions {
    uint32_t seed = 1;
    uint64_t sequences = 1;
    uint64_t steps = 2000;
    double seconds = 0;  // run sequences until this much time passed
};

struct TRunFigures {
    uint64_t sequences = 0;
    uint64_t findings = 0;
    TSoakFigures soak;
};

// For the sanitizers' last words: where the run was when it died.
uint32_t currentSeed = 0;
const TSoakWorld* currentWorld = nullptr;

[[maybe_unused]] void SayWhereWeDied() {  // the sanitizers' death callback
    if (currentWorld == nullptr) return;
    std::fprintf(stderr, "soak: died in seed %u at step %llu: %s\nsoak: replay with --seed %u --steps %llu --trace\n",
                 currentSeed, static_cast<unsigned long long>(currentWorld->Figures().steps + 1),
                 currentWorld->CurrentStep().c_str(), currentSeed,
                 static_cast<unsigned long long>(currentWorld->Figures().steps + 1));
}

[[noreturn]] void Usage(const char* problem) {
    std::fprintf(stderr, "soak: %s\nusage: soak [--seed N] [--sequences K | --seconds T] [--steps M] [--trace]\n",
                 problem);
    std::exit(2);
}

TOptions ParseOptions(int argc, char** argv) {
    TOptions o;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        auto number = [&]() -> const char* {
            if (a + 1 >= argc) Usage(("missing value for " + arg).c_str());
            return argv[++a];
        };
        if (arg == "--seed") o.seed = static_cast<uint32_t>(std::strtoul(number(), nullptr, 10));
        else if (arg == "--sequences") o.sequences = std::strtoull(number(), nullptr, 10);
        else if (arg == "--steps") o.steps = std::strtoull(number(), nullptr, 10);
        else if (arg == "--seconds") o.seconds = std::strtod(number(), nullptr);
        else if (arg == "--trace") TSoakWorld::Trace = true;
        else Usage(("unknown option " + arg).c_str());
    }
    return o;
}

void Report(uint32_t seed, const TSoakWorld& world, const char* what) {
    const auto step = static_cast<unsigned long long>(world.Figures().steps + 1);
    std::printf("FINDING seed %u step %llu: %s\n  step: %s\n  replay: soak --seed %u --steps %llu --trace\n", seed, step,
                what, world.CurrentStep().c_str(), seed, step);
    std::fflush(stdout);
}

// The unload must leave nothing behind; this is the only place a leak of
// the sequence can show, since its memory is unreachable only now. A leak
// stays, and is reported once.
bool LeaksFound() {
#if defined(__SANITIZE_ADDRESS__)
    static bool reported = false;
    if (reported) return false;
    reported = __lsan_do_recoverable_leak_check() != 0;
    return reported;
#else
    return false;
#endif
}

void Add(TSoakFigures& total, const TSoakFigures& f) {
    total.steps += f.steps;
    total.hostCalls += f.hostCalls;
    total.instances += f.instances;
    total.milliseconds += f.milliseconds;
    total.popups += f.popups;
    total.restores += f.restores;
}

// One sequence, on the heap: once it is freed, no stale copy of a module
// pointer in it can hide a leak from the check that follows. False when it
// found something.
__attribute__((noinline)) bool RunSteps(uint32_t seed, uint64_t steps, TSoakFigures& figures) {
    auto world = std::make_unique<TSoakWorld>(seed);
    currentWorld = world.get();
    bool clean = true;
    try {
        for (uint64_t s = 0; s < steps; ++s) world->Step();
        world->Finish();
    } catch (const TFinding& f) {
        Report(seed, *world, f.what());
        clean = false;
    }
    Add(figures, world->Figures());
    currentWorld = nullptr;
    return clean;
}

bool RunSequence(uint32_t seed, uint64_t steps, TRunFigures& figures) {
    currentSeed = seed;
    bool clean = RunSteps(seed, steps, figures.soak);
    if (LeaksFound()) {
        std::printf("FINDING seed %u: memory left unreachable after the unload (the report is above)\n", seed);
        clean = false;
    }
    ++figures.sequences;
    return clean;
}

}  // namespace

int main(int argc, char** argv) {
    const TOptions options = ParseOptions(argc, argv);
    // Findings are seen even when a sanitizer ends the process.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(SayWhereWeDied);
#endif
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    TRunFigures figures;
    for (uint64_t k = 0;; ++k) {
        if (options.seconds > 0 ? elapsed() >= options.seconds : k >= options.sequences) break;
        if (!RunSequence(options.seed + static_cast<uint32_t>(k), options.steps, figures)) ++figures.findings;
    }
    std::printf("soak: seeds %u..%u, %llu sequences, %llu steps, %llu instances, %llu host calls, %llu popups, "
                "%llu restores, %llu generator ms, %.1f s, %llu findings\n",
                options.seed, options.seed + static_cast<uint32_t>(figures.sequences) - 1,
                static_cast<unsigned long long>(figures.sequences), static_cast<unsigned long long>(figures.soak.steps),
                static_cast<unsigned long long>(figures.soak.instances),
                static_cast<unsigned long long>(figures.soak.hostCalls),
                static_cast<unsigned long long>(figures.soak.popups),
                static_cast<unsigned long long>(figures.soak.restores),
                static_cast<unsigned long long>(figures.soak.milliseconds), elapsed(),
                static_cast<unsigned long long>(figures.findings));
    return figures.findings == 0 ? 0 : 1;
}
