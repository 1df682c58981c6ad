// The module's entry: its one export and its load and unload steps.
#pragma once

#include "sdk/PlugClass.h"

extern "C" TKestroPlug* KESTRO_CALL CreatePlugInstance(TKestroPlugHost* Host, int32_t Tag);

// Process attach and detach (by FreeLibrary); the native build calls them itself.
void ModuleLoad();
void ModuleUnload();
