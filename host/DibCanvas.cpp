/*
 * Sets up an in-memory drawing surface whose pixels GDI draws into and the program can read
 * directly, and copies them out as a picture on request.
 */
#include "host/DibCanvas.h"

#include "host/CommandLine.h"

TDibCanvas::TDibCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (!bitmap_) {
        if (dc_) DeleteDC(dc_);
        throw TCommandError(ExitFailure, "cannot make a " + std::to_string(width) + "x" +
                                             std::to_string(height) + " drawing surface");
    }
    old_ = SelectObject(dc_, bitmap_);
}

TDibCanvas::~TDibCanvas() {
    // GDI does not delete a bitmap properly while it is selected into a DC, so the original one
    // goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

TPicture TDibCanvas::Picture() const {
    // GDI may batch drawing calls; without the flush the last ones could be missing from the
    // pixels.
    GdiFlush();
    TPicture picture;
    picture.width = width_;
    picture.height = height_;
    // DIB rows are padded to 4 bytes: width 5 takes 15, stored as 16.
    picture.stride = (width_ * 3 + 3) & ~3;
    const auto* from = static_cast<const uint8_t*>(bits_);
    picture.pixels.assign(from, from + size_t(picture.stride) * height_);
    return picture;
}
