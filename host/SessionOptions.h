// What a session that runs an instance is asked to do, read from the host's
// command line: the host's own answers, the user's actions in the editor,
// and what `run` does besides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/CallLog.h"
#include "host/CommandLine.h"
#include "host/EditorDriver.h"
#include "host/HostObject.h"
#include "host/LfoEditor.h"

// The options every mode that runs an instance shares: the host tag, the
// host's answers (query text, menu entries) and the call log.

std::vector<TOptionSpec> HostOptionSpecs();

// The tag of the instance (--tag, default 1).
int32_t HostTag(const TArguments& arguments);
// Sets the host's answers from the options; throws TCommandError(ExitUsage).
void SetHostAnswers(const TArguments& arguments, THostObject& host);

// What a session does in the editor before it runs, as a user would:
// the speed, the shape, the start button. Shared by run and show.
struct TEditorActions {
    std::optional<TShape> shape;
    std::optional<int32_t> speed;
    bool start = false;

    bool Any() const { return shape || speed || start; }
    // The speed, then the shape (the start is the caller's, when it is ready).
    void Prepare(TEditorDriver& driver, TCallLog& log) const;
};

std::vector<TOptionSpec> EditorActionSpecs();
// Throws TCommandError(ExitUsage) for an unknown shape or a speed out of range.
TEditorActions ReadEditorActions(const TArguments& arguments);

// What `kestro-host run` is asked to do, read from its command line.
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
