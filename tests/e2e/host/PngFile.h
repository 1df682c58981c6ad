// A PNG file the host wrote, decoded for the tests to read its pixels.
#pragma once

#include <string>

#include "host/Picture.h"

// Throws, saying which step failed, when the file does not decode.
TPicture ReadPng(const std::string& path);

// The red, green and blue of a pixel, top-down coordinates.
struct TRgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const TRgb&) const = default;
};
TRgb PixelOf(const TPicture& picture, int x, int y);
