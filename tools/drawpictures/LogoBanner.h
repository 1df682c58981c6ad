// The maker's logo banner. The editor shows its left 161 columns and top 43 rows, and lays the
// product caption over the top right (from about x 104, y 0 to 15), which is kept dark.
#pragma once

#include "Raster.h"

constexpr int BannerWidth = 163, BannerHeight = 47;

Raster DrawLogoBanner();
