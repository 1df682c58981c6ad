// What `kestro-host run` is asked to do, read from its command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/EditorActions.h"

struct TParamRequest {
    int32_t value = 0;
    int32_t flags = 0;
};

struct TRunOptions {
    bool show = false;
    TEditorActions editor;
    double seconds = 0;
    std::optional<int64_t> ticks;
    std::vector<TParamRequest> sets;
    bool get = false;
    std::string loadState, saveState;
    std::string csv, plot, picture;

    // The editor must be on screen for these.
    bool NeedsEditor() const { return show || editor.Any() || !picture.empty(); }
};

// Throws TCommandError(ExitUsage) for a bad value or a combination that
// cannot work, ExitFailure for an output file whose folder is missing.
TRunOptions ReadRunOptions(const TArguments& arguments);

std::vector<TOptionSpec> RunOptionSpecs();

// "0x11 (PF_SetValue|PF_SetControl)"
std::string ParamFlagsText(int32_t flags);
