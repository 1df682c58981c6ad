// kestro-host validate: the built module passes at levels 3 and 10, and a
// module with faults put in fails exactly where they are.
#include "tests/e2e/host/HostCase.h"

namespace {

// Validate's own limit is well inside the test's.
constexpr int kValidateLimitSeconds = 270;
// The comma and space before the 0 keep a count such as 10 failed from matching.
const char* const kAllPassed = "[0-9]+ passed, 0 failed";

// The level goes into both the name and the arguments: "3" gives the case level_3.
THostCase Passes(const char* level) {
    return {.name = std::string("level_") + level, .args = {"validate", KESTRO_PLUG_PATH, "--level", level},
            .stdoutHas = {kAllPassed}, .limitSeconds = kValidateLimitSeconds};
}

}  // namespace

THostCaseTable HostCases() {
    // A FAIL line is wanted for each planted fault: the parameter, the brush, the crash and the
    // TLS index. The PASS lines show that other groups still reach a result although one crashed,
    // and stdoutLacks keeps the faults from spilling into names, state and menu. Tags and
    // addresses are matched by patterns, as they may differ between runs. The last line leaves
    // both counts open.
    const THostCase findsFaults{
        .name = "finds_faults",
        .args = {"validate", KESTRO_FAULTY_PATH, "--level", "3", "--seed", "5"},
        .exit = 1,
        .stdoutHas =
            {R"(FAIL parameter: HandleParam\(0, v, PF_SetValue\|PF_NoControllerOut\) stores v and calls nothing )"
             R"(— expected result 4321, stored 4321, bar 500, no calls .*, got .*)"
             R"(\[NotifyControllerValue tag=[0-9]+ index=0 value=[0-9]+\].*)",
             "FAIL editor: GDI objects grow by at most 8 over the rounds — expected at most [0-9]+ after 2 more "
             "rounds.*",
             R"(INFO editor: GDI objects [0-9]+ before, [0-9]+ after 2 more rounds \(\+[0-9]+ brush;.*)",
             "FAIL binary: the group's process ends by itself — expected exit code 0, got exit code 0xc0000005, last "
             "output 'kestro-host: fatal: exception 0xc0000005 at .* in .*FaultyPlug.dll'.*",
             R"(PASS names: QueryName\(NS_Param, 0\) gives.*)",
             "PASS generator: the ramp's stream follows its wave tick by tick from 500.*",
             "FAIL loadunload: TLS indexes grow by at most 1 over the rounds — expected at most [0-9]+ after 2 more "
             "rounds.*",
             "[0-9]+ passed, [0-9]+ failed"},
        .stdoutLacks = {"^FAIL names:", "^FAIL state:", "^FAIL menu:"},
        .limitSeconds = kValidateLimitSeconds};
    return {"validate", {Passes("3"), Passes("10"), findsFaults}};
}
