// What a plugin module's file must show a host and a user's machine: an
// export directory that calls it KestroPlug.dll, CreatePlugInstance exported
// undecorated at ordinal 1 and nothing else, and imports only from DLLs that
// every Windows has. Each function lists what is wrong, empty when all is well.
#pragma once

#include <string>
#include <vector>

#include "host/PeImage.h"

std::vector<std::string> ModuleNameMismatches(const TPeImage& image);
std::vector<std::string> ExportMismatches(const TPeImage& image);
std::vector<std::string> ImportMismatches(const TPeImage& image);
