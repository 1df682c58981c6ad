// `kestro-host run MODULE [options]`: one instance through a session, with
// every host call printed as it arrives.
#pragma once

#include "host/CommandLine.h"

const TCommand& RunCommand();
