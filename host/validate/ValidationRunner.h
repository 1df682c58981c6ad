// Runs the validator's groups, by default each in a process of its own (this
// program again, with --group), so that a crash or a hang is that group's
// failure and the others still run; then prints the closing count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TValidationOptions {
    std::string modulePath;
    uint32_t seed = 0;
    int level = 5;
    int repeat = 1;
    double timeoutSeconds = 120;
    std::vector<std::string> groups;  // the chosen ones, in the order they run
    bool inProcess = false;
};

// The closing line is "N passed, N failed"; exit code 0 only when nothing failed.
int RunValidation(const TValidationOptions& options);

// One group in this process, as a parent validator asked: its lines only.
// Exit code 0 when all its checks passed, 1 otherwise.
int RunGroupForParent(const TValidationOptions& options, const std::string& group);

// How many rounds a group runs after its warm-up round.
int MeasuredRounds(int level, int repeat);
