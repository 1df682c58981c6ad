// The editor's pictures as the source tree holds them, read independently of
// the module, so the screen can be compared with what the files say.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Picture.h"
#include "oracle/EditorLayout.h"

namespace plug_e2e {

// An uncompressed 24-bit or 8-bit (palette) device-independent bitmap.
struct TPictureFile {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // rows top to bottom
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// One of lfo/pictures/*.bmp by its component name, e.g. "ImgSqrOff".
const TPictureFile& PictureNamed(const std::string& name);

// A part of a screen picture compared with a picture file drawn at a place.
struct TPlacedPicture {
    std::string name;
    int left = 0, top = 0;
    int width = -1, height = -1;  // the visible part; -1: the whole picture
    std::vector<RECT> covered = {};  // in screen-picture coordinates: what lies above it there
};
::testing::AssertionResult Shows(const TPicture& shot, const TPlacedPicture& placed);

// A picture drawn whole at a place of the editor.
inline TPlacedPicture PictureAt(const std::string& name, oracle::TSpot at) { return {name, at.x, at.y}; }

inline RECT RectOf(const oracle::TBox& b) { return {b.left, b.top, b.Right(), b.Bottom()}; }

// Where the transparent "LFO IC" label lies over the banner: its place,
// with room for the caption in whatever face stands in for its font.
inline RECT TitleArea() {
    const oracle::TBox& title = oracle::kEditor.title;
    return {title.left, title.top, oracle::kClient.Right(), title.top + 28};
}

}  // namespace plug_e2e
