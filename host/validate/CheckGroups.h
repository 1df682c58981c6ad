// The validator's groups of checks. A group is set up once in its process
// (module loaded, host windows made) and then runs rounds; each round is a
// unit of work that leaves nothing behind, so the process's resources can
// be counted against the number of rounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/validate/CheckReport.h"
#include "host/validate/SeededRandom.h"

struct TRound {
    TCheckReport& report;
    TSeededRandom& random;
    int level;   // 1 to 10: how much each round does
    int number;  // 0 is the warm-up round
};

class TCheckGroup {
public:
    virtual ~TCheckGroup() = default;
    virtual void Round(TRound& round) = 0;
};

struct TGroupSetup {
    std::string modulePath;
    int level;
    TCheckReport& report;
};

struct TCheckGroupEntry {
    const char* name;
    const char* covers;
    std::unique_ptr<TCheckGroup> (*make)(TGroupSetup& setup);
};

// In the order they run.
const std::vector<TCheckGroupEntry>& CheckGroups();

std::unique_ptr<TCheckGroup> MakeBinaryInterfaceChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeNameChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeParameterChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeStateChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeEditorChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeGeneratorChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeMenuChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeInstanceOrderChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeEndingChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeFloatingPointChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeThreadChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeLoopChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeConcurrencyChecks(TGroupSetup& setup);
std::unique_ptr<TCheckGroup> MakeLoadUnloadChecks(TGroupSetup& setup);
