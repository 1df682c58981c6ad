/*
 * Turns a finished Raster into the bytes of a bitmap file, held in memory. Both encoders start
 * from Headers, then walk the rows from last to first and close each with PadRow, so the sizes
 * announced in the headers match the bytes appended. The 8-bit form also puts a colour table
 * before the pixels, so it scans the whole picture first.
 */
#include "BmpFile.h"

#include <cstddef>
#include <map>
#include <stdexcept>

namespace {

constexpr uint32_t FileHeaderSize = 14, InfoHeaderSize = 40, PaletteSize = 256;
constexpr int32_t PixelsPerMetre = 3780;  // 96 per inch

void Put16(std::vector<uint8_t>& Out, uint32_t Value) {
    Out.push_back(static_cast<uint8_t>(Value));
    Out.push_back(static_cast<uint8_t>(Value >> 8));
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void Put32(std::vector<uint8_t>& Out, uint32_t Value) {
    Put16(Out, Value & 0xFFFF);
    Put16(Out, Value >> 16);
}

uint32_t RowStride(int Width, int BitsPerPixel) {
    // Rounds up to a multiple of four: 37 pixels at 24 bits take 111 bytes and give 112.
    return (static_cast<uint32_t>(Width) * BitsPerPixel / 8 + 3) / 4 * 4;
}

std::vector<uint8_t> Headers(const Raster& Picture, int BitsPerPixel, uint32_t PaletteEntries) {
    const uint32_t bitsOffset = FileHeaderSize + InfoHeaderSize + PaletteEntries * 4;
    const uint32_t bitsSize = RowStride(Picture.Width(), BitsPerPixel) * Picture.Height();
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, bitsOffset + bitsSize);
    Put32(out, 0);  // reserved
    Put32(out, bitsOffset);
    Put32(out, InfoHeaderSize);
    Put32(out, static_cast<uint32_t>(Picture.Width()));
    Put32(out, static_cast<uint32_t>(Picture.Height()));  // positive: bottom row first
    Put16(out, 1);                                        // planes
    Put16(out, static_cast<uint32_t>(BitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, bitsSize);
    Put32(out, PixelsPerMetre);
    Put32(out, PixelsPerMetre);
    Put32(out, PaletteEntries);
    Put32(out, 0);  // all colours important
    return out;
}

// Measures from the row's own start, because the 54 header bytes ahead of it are not a multiple of
// four.
void PadRow(std::vector<uint8_t>& Out, size_t RowStart, uint32_t Stride) {
    while (Out.size() - RowStart < Stride) Out.push_back(0);
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const Raster& Picture) {
    std::vector<uint8_t> out = Headers(Picture, 24, 0);
    for (int y = Picture.Height() - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        for (int x = 0; x < Picture.Width(); ++x) {
            const Rgb c = Picture.At(x, y);
            out.insert(out.end(), {c.B, c.G, c.R});
        }
        PadRow(out, rowStart, RowStride(Picture.Width(), 24));
    }
    return out;
}

std::vector<uint8_t> EncodeBmp8(const Raster& Picture) {
    std::map<Rgb, uint8_t> palette;
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x) palette.emplace(Picture.At(x, y), 0);
    if (palette.size() > PaletteSize) throw std::runtime_error("more than 256 colours");
    std::vector<uint8_t> out = Headers(Picture, 8, PaletteSize);
    int index = 0;
    // The map is complete and sorted by red, then green, then blue, so numbering in this order
    // makes each slot match its entry's place in the file; the size check keeps the index within
    // 255.
    for (auto& [colour, slot] : palette) {
        slot = static_cast<uint8_t>(index++);
        out.insert(out.end(), {colour.B, colour.G, colour.R, 0});
    }
    out.resize(out.size() + (PaletteSize - palette.size()) * 4, 0);
    for (int y = Picture.Height() - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        for (int x = 0; x < Picture.Width(); ++x) out.push_back(palette.at(Picture.At(x, y)));
        PadRow(out, rowStart, RowStride(Picture.Width(), 8));
    }
    return out;
}
