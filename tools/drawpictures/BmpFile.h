// Uncompressed bitmap files: file header, 40-byte info header, bottom-up rows padded to 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "Raster.h"

std::vector<uint8_t> EncodeBmp24(const Raster& Picture);
// 8 bits per pixel with a full 256-entry palette of the picture's colours in ascending order;
// throws when the picture has more than 256 colours.
std::vector<uint8_t> EncodeBmp8(const Raster& Picture);
