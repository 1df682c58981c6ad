// What a session does in the editor before it runs, as a user would:
// the speed, the shape, the start button. Shared by run and show.
#pragma once

#include <optional>
#include <vector>

#include "host/CallLog.h"
#include "host/CommandLine.h"
#include "host/EditorDriver.h"
#include "host/LfoEditor.h"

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
