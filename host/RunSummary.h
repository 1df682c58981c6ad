// The summary `kestro-host run` prints at the end: what ran, what the
// stream amounted to, the host calls by kind and the files written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/CallLog.h"
#include "host/LfoEditor.h"
#include "host/SessionOptions.h"
#include "host/ControllerStream.h"

struct TRunReport {
    std::string module;
    std::optional<TShape> shape;
    std::optional<int32_t> speed;  // as the speed bar showed it
    bool started = false;
    double runSeconds = 0;  // from the start press to the end of the run
    int64_t ticks = 0;
    TStreamSummary stream;
    std::vector<std::pair<TParamRequest, int32_t>> sets;  // with HandleParam's result
    std::optional<int32_t> got;
    std::vector<std::string> stateLines;  // "loaded from ..."
    TCallTally calls;
    std::vector<std::string> written;  // "FILE (what)"
};

void PrintRunSummary(const TRunReport& report);

// "triangle at speed 200", "no shape selected, speed 1", "no shape selected"
std::string OscillatorText(const TRunReport& report);
