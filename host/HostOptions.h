// The options every mode that runs an instance shares: the host tag, the
// host's answers (query text, menu entries) and the call log.
#pragma once

#include <vector>

#include "host/CommandLine.h"
#include "host/HostObject.h"

std::vector<TOptionSpec> HostOptionSpecs();

// The tag of the instance (--tag, default 1).
int32_t HostTag(const TArguments& arguments);
// Sets the host's answers from the options; throws TCommandError(ExitUsage).
void SetHostAnswers(const TArguments& arguments, THostObject& host);
