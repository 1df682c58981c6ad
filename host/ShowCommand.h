// `kestro-host show MODULE`: the interactive host. The editor in a window of
// its own, a status line with what the plugin last said, a live scope of the
// controller stream; closing the window ends the instance and the module.
#pragma once

#include "host/CommandLine.h"

const TCommand& ShowCommand();
