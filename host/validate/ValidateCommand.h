// `kestro-host validate MODULE`: the validation battery.
#pragma once

#include "host/CommandLine.h"

const TCommand& ValidateCommand();
