// `kestro-host run MODULE [options]`: a scripted session with one instance.
// The editor is worked through its own windows as a user works it, the
// controller stream recorded, and a summary printed at the end.
#pragma once

#include "host/CommandLine.h"

const TCommand& RunCommand();
