// The shape selector's pictures: one trace per shape, drawn in each of the three looks.
#pragma once

#include "Raster.h"

enum class Shape { Square, Ramp, Triangle };
enum class Look { Off, Mover, On };

constexpr int ShapePictureWidth = 37, ShapePictureHeight = 20;

Raster DrawShapePicture(Shape Which, Look How);
