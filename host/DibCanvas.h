// A GDI drawing surface in memory: a 24-bit top-down DIB selected into a
// memory DC, whose pixels can be taken as a picture.
#pragma once

#include <windows.h>

#include "host/Picture.h"

class TDibCanvas {
public:
    // Throws TCommandError(ExitFailure) when GDI has no room for it.
    TDibCanvas(int width, int height);
    ~TDibCanvas();
    TDibCanvas(const TDibCanvas&) = delete;
    TDibCanvas& operator=(const TDibCanvas&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // What has been drawn so far.
    TPicture Picture() const;

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};
