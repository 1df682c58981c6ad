/*
 * Runs the chosen check groups in order and turns their results into printed lines and an exit
 * code. RunValidation either runs a group here or starts this program again for that one group and
 * passes its check lines on. A child started that way goes through RunGroupForParent and takes the
 * same in-process path. In each process one TReportSink takes the output, and its counts decide
 * the exit code.
 */
#include "host/validate/ValidationRunner.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "host/CommandLine.h"
#include "host/drive/MessagePump.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ProcessIsolation.h"
#include "host/validate/ResourceMeter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSettleMs = 100;

const TCheckGroupEntry& GroupNamed(const std::string& name) {
    for (const TCheckGroupEntry& entry : CheckGroups())
        if (entry.name == name) return entry;
    throw TCommandError(ExitUsage, "no check group '" + name + "'");
}

void RunRound(TCheckGroup& group, TCheckReport& report, const TValidationOptions& options, int number) {
    // Widened before adding, so the sum does not wrap at 32 bits: seed 4294967295 in round 1 gives
    // 4294967296.
    const uint64_t seed = uint64_t(options.seed) + uint64_t(number);
    report.SetSeed(seed);
    TSeededRandom random(GroupSeed(seed, report.Group()));
    TRound round{report, random, options.level, number};
    group.Round(round);
    DeliverQueued();
}

// Set-up, a warm-up round, the measured rounds, then the resources the
// measured rounds left behind.
void RunGroupHere(const TCheckGroupEntry& entry, const TValidationOptions& options, TReportSink& sink) {
    TCheckReport report(entry.name, sink);
    report.SetSeed(options.seed);
    try {
        const TResourceMeter meter;
        TGroupSetup setup{options.modulePath, options.level, report};
        std::unique_ptr<TCheckGroup> group = entry.make(setup);
        RunRound(*group, report, options, 0);
        // The display answers new windows a little later; their surfaces count.
        DeliverFor(kSettleMs);
        // Counted after the warm-up round, so what the group allocates once on first use is not
        // taken for growth. The group is alive at both counts, so what it holds throughout cancels
        // out too.
        const TResourceCounts before = meter.Count();
        const int rounds = MeasuredRounds(options.level, options.repeat);
        for (int number = 1; number <= rounds; ++number) RunRound(*group, report, options, number);
        DeliverFor(kSettleMs);
        report.SetSeed(options.seed);  // what the rounds left is the whole run's
        meter.CheckNoGrowth(report, before, meter.Count(), rounds);
    } catch (const std::exception& error) {
        report.Fail("the group runs to its end", "no error", error.what());
    }
    report.Finish();
}

bool StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// Seed, level and repeat are passed on so that the child plays the same rounds the parent
// announced. The time limit is not, as the parent keeps it through RunIsolated.
std::string ChildCommand(const TValidationOptions& options, const std::string& group) {
    return QuotedArgument(OwnProgramPath()) + " validate " + QuotedArgument(options.modulePath) + " --group " + group +
           " --seed " + std::to_string(options.seed) + " --level " + std::to_string(options.level) + " --repeat " +
           std::to_string(options.repeat);
}

std::string Hex(unsigned long code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", code);
    return text;
}

// The child's check lines pass through; anything else it writes (its
// stderr) is shown as INFO, and the last of it explains an abnormal end.
void RunGroupIsolated(const TCheckGroupEntry& entry, const TValidationOptions& options, TReportSink& sink) {
    TCheckReport report(entry.name, sink);
    report.SetSeed(options.seed);
    bool sawFailure = false;
    std::string lastOutput = "nothing";
    const TChildEnd end =
        RunIsolated(ChildCommand(options, entry.name), options.timeoutSeconds, [&](const std::string& line) {
            if (StartsWith(line, "PASS ") || StartsWith(line, "FAIL ") || StartsWith(line, "INFO ")) {
                sawFailure |= StartsWith(line, "FAIL ");
                sink.Line(line);
                return;
            }
            if (line.empty()) return;
            lastOutput = "'" + line + "'";
            report.Info("output: " + line);
        });
    // At most one failure is added here. The exit code must agree with the lines seen: a FAIL line
    // with exit code 1 adds nothing, but exit code 0 after a FAIL line, or 1 without one, is a
    // failure of its own.
    if (!end.started)
        report.Fail("the group's process starts", "a process", end.startError);
    else if (end.timedOut)
        report.Fail("the group ends within " + std::to_string(int(options.timeoutSeconds)) + " s", "its end",
                    "none; its process was stopped, last output " + lastOutput);
    else if (end.exitCode != (sawFailure ? 1u : 0u))
        report.Fail("the group's process ends by itself", "exit code " + std::string(sawFailure ? "1" : "0"),
                    "exit code " + Hex(end.exitCode) + ", last output " + lastOutput);
    report.Finish();
}

}  // namespace

// Integer division adds a round at every third level: levels 0 to 2 give 1, 3 to 5 give 2, 6 to 8
// give 3. Level 5 with repeat 3 makes (1 + 1) * 3 = 6.
int MeasuredRounds(int level, int repeat) { return (1 + level / 3) * repeat; }

int RunValidation(const TValidationOptions& options) {
    // Looks each name up before any output, so an unknown one throws before the first group
    // starts.
    for (const std::string& name : options.groups) GroupNamed(name);
    TReportSink sink(stdout);
    const int rounds = MeasuredRounds(options.level, options.repeat);
    sink.Line("validate " + options.modulePath + ": seed " + std::to_string(options.seed) + ", level " +
              std::to_string(options.level) + ", " + std::to_string(rounds) + (rounds == 1 ? " round" : " rounds") +
              " after a warm-up, " +
              (options.inProcess ? "all groups in this process" : "each group in a process of its own"));
    const auto started = Clock::now();
    for (const std::string& name : options.groups) {
        const auto groupStarted = Clock::now();
        const TCheckGroupEntry& entry = GroupNamed(name);
        if (options.inProcess)
            RunGroupHere(entry, options, sink);
        else
            RunGroupIsolated(entry, options, sink);
        char took[64];
        std::snprintf(took, sizeof took, "INFO %s: took %.2f s", entry.name,
                      std::chrono::duration<double>(Clock::now() - groupStarted).count());
        sink.Line(took);
    }
    char total[64];
    std::snprintf(total, sizeof total, "validate: %.2f s in all",
                  std::chrono::duration<double>(Clock::now() - started).count());
    sink.Line(total);
    sink.Line(std::to_string(sink.Passed()) + " passed, " + std::to_string(sink.Failed()) + " failed");
    // A run without a passed check fails too: an empty group list gives 0 passed, 0 failed and
    // ExitFailure.
    return sink.Failed() == 0 && sink.Passed() > 0 ? ExitOk : ExitFailure;
}

// RunGroupIsolated in the parent compares this exit code with the FAIL lines it read, so the two
// results here must stay 0 and 1.
int RunGroupForParent(const TValidationOptions& options, const std::string& group) {
    TReportSink sink(stdout);
    RunGroupHere(GroupNamed(group), options, sink);
    return sink.Failed() == 0 ? ExitOk : ExitFailure;
}
