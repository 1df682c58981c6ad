/*
 * Declares the validate command and turns its arguments into options for a run. The same options
 * serve both paths: a single group run on behalf of a parent process, or the complete validation,
 * which first tries to load the module.
 */
#include "host/validate/ValidateCommand.h"

#include <windows.h>

#include "host/drive/PluginModule.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ValidationRunner.h"

namespace {

// Joins "name: covers" entries with line breaks between them and none at the end, for the help
// text.
std::string GroupNames() {
    std::string names;
    for (const TCheckGroupEntry& entry : CheckGroups())
        names += std::string(names.empty() ? "" : "\n") + entry.name + ": " + entry.covers;
    return names;
}

// Needs the MODULE argument to be present, as it takes the first positional one unasked. The clock
// value is masked to 31 bits, which keeps the fallback seed within the accepted 0 to INT32_MAX.
TValidationOptions ReadOptions(const TArguments& arguments) {
    TValidationOptions options;
    options.modulePath = arguments.positional[0];
    // Without a seed, one from the clock; it is printed, so the run can be repeated.
    options.seed = uint32_t(arguments.Integer("seed", int32_t(GetTickCount() & 0x7fffffff), 0, INT32_MAX));
    // The fallbacks here are the option struct's own values, while the help text below spells its
    // defaults out by hand, so the two have to be changed together.
    options.level = arguments.Integer("level", options.level, 1, 10);
    options.repeat = arguments.Integer("repeat", options.repeat, 1, 1000);
    options.timeoutSeconds = arguments.Number("timeout", options.timeoutSeconds, 1, 24 * 3600);
    options.inProcess = arguments.Has("in-process");
    options.groups = arguments.All("only");
    if (options.groups.empty())
        for (const TCheckGroupEntry& entry : CheckGroups()) options.groups.push_back(entry.name);
    return options;
}

int Run(const TArguments& arguments) {
    const TValidationOptions options = ReadOptions(arguments);
    // Tested before the trial load below, so a group run for a parent goes straight to its work.
    if (arguments.Has("group")) return RunGroupForParent(options, arguments.Text("group", ""));
    // A module that cannot be loaded at all is one message and exit code 3,
    // not the same failure in every group.
    TPluginModule{options.modulePath};
    return RunValidation(options);
}

}  // namespace

const TCommand& ValidateCommand() {
    // Built once, on the first call, so the returned reference stays valid and the group list is
    // put together a single time.
    static const TCommand command{
        {"validate",
         {"MODULE"},
         "Loads MODULE again and again and checks what a host relies on, one line per check\n"
         "(PASS or FAIL, with the seed that replays a failure) and a closing count.\n"
         "Exit code 0 only when nothing failed.",
         {{"seed", "N", "the seed of the random choices (default: from the clock, printed)"},
          {"level", "1..10", "how hard: rounds per group and calls per round (default 5)"},
          {"repeat", "N", "run each group's rounds N times over (default 1)"},
          {"only", "GROUP", "run only this group; the groups are\n" + GroupNames(), true},
          {"timeout", "SECONDS", "how long a group may take in its process (default 120)"},
          {"in-process", "", "run every group in this process (a crash ends the run)"},
          {"group", "GROUP", "", false, true}}},
        Run};
    return command;
}
