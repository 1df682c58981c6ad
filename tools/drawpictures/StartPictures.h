// The start/stop button's three pictures.
#pragma once

#include "Raster.h"

constexpr int StartPictureWidth = 80, StartPictureHeight = 40;

Raster DrawStartAtRest();
Raster DrawStartUnderPointer();
Raster DrawStopButton();
