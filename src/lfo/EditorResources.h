// The editor's layouts and pictures, embedded by the build from this folder.
#pragma once

#include "toolkit/Resources.h"

TResourceTable EditorResources();
