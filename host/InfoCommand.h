// `kestro-host info MODULE`: what a module says about itself.
#pragma once

#include "host/CommandLine.h"

const TCommand& InfoCommand();
