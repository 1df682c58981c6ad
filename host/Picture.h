// A picture in memory: 24-bit blue-green-red pixels, rows top to bottom,
// each row padded to four bytes as GDI lays them out.
#pragma once

#include <cstdint>
#include <vector>

struct TPicture {
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
    std::vector<uint8_t> pixels;
};
