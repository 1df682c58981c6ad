/*
 * Reads bitmap files from the pictures folder and compares them pixel by pixel with a picture
 * taken from the screen. Shows gets its expected pixels through PictureNamed, which decodes a file
 * on first use and keeps the result for later calls. Decoding goes through a bounds-checked read,
 * so a file cut short ends in an exception. A mismatch is reported as a count plus the first
 * differing pixel.
 */
#include "PictureFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "PlugInHost.h"
#include "host/Utf8.h"

namespace plug_e2e {

namespace {

template <typename T>
T Read(const std::vector<uint8_t>& bytes, size_t at) {
    if (at + sizeof(T) > bytes.size()) throw std::runtime_error("truncated bitmap");
    T v;
    // Copied because a field may lie at an unaligned offset, as the info header does at 14.
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

TPictureFile Decode(const std::vector<uint8_t>& bytes) {
    // 54 bytes are the 14-byte file header and the 40-byte info header.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') throw std::runtime_error("not a bitmap file");
    const auto bitsAt = Read<uint32_t>(bytes, 10);
    const auto info = Read<BITMAPINFOHEADER>(bytes, 14);
    if (info.biCompression != BI_RGB || (info.biBitCount != 24 && info.biBitCount != 8))
        throw std::runtime_error("not an uncompressed 24-bit or 8-bit bitmap");
    TPictureFile picture;
    picture.width = info.biWidth;
    picture.height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    const size_t paletteAt = 14 + info.biSize;
    // Rows are padded to four bytes: 25 pixels of 24 bits take 75 bytes and are stored in 76.
    const size_t stride = ((static_cast<size_t>(picture.width) * info.biBitCount + 31) / 32) * 4;
    for (int y = 0; y < picture.height; ++y) {
        // A positive height means the bottom row is stored first: with 10 rows, y 0 reads stored
        // row 9.
        const int stored = info.biHeight < 0 ? y : picture.height - 1 - y;
        const size_t row = bitsAt + stored * stride;
        for (int x = 0; x < picture.width; ++x) {
            // An 8-bit pixel is an index into four-byte palette entries, so index 3 reads its
            // colour at paletteAt + 12.
            const size_t bgr = info.biBitCount == 24 ? row + 3 * x : paletteAt + 4 * Read<uint8_t>(bytes, row + x);
            picture.pixels.push_back(
                RGB(Read<uint8_t>(bytes, bgr + 2), Read<uint8_t>(bytes, bgr + 1), Read<uint8_t>(bytes, bgr)));
        }
    }
    return picture;
}

std::string Hex(COLORREF c) {
    char text[16];
    snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

bool Covered(const std::vector<RECT>& covers, int x, int y) {
    for (const RECT& r : covers)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

}  // namespace

const TPictureFile& PictureNamed(const std::string& name) {
    // Map nodes stay put, so references handed out earlier survive later loads; a load that throws
    // stores nothing.
    static std::map<std::string, TPictureFile> loaded;
    auto found = loaded.find(name);
    if (found != loaded.end()) return found->second;
    const std::string path = std::string(KESTRO_PICTURES_DIR) + "/" + name + ".bmp";
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    return loaded.emplace(name, Decode(bytes)).first->second;
}

::testing::AssertionResult Shows(const TPicture& shot, const TPlacedPicture& placed) {
    const TPictureFile& picture = PictureNamed(placed.name);
    const int width = placed.width < 0 ? picture.width : placed.width;
    const int height = placed.height < 0 ? picture.height : placed.height;
    int compared = 0, wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = placed.left + x, sy = placed.top + y;
            if (Covered(placed.covered, sx, sy)) continue;
            ++compared;
            const COLORREF seen = PixelOf(shot, sx, sy), wanted = picture.At(x, y);
            if (seen == wanted) continue;
            if (wrong++ == 0) first << " first at " << sx << "," << sy << ": " << Hex(seen) << " for " << Hex(wanted);
        }
    }
    // With no pixel compared, as when covers hide the whole area, the check fails instead of
    // passing emptily.
    if (wrong == 0 && compared > 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << placed.name << " at " << placed.left << "," << placed.top << ": " << wrong
                                         << " of " << compared << " pixels differ;" << first.str();
}

}  // namespace plug_e2e
