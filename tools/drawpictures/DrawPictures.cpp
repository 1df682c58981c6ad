// Writes the editor's 13 pictures into the folder named on the command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "LogoBanner.h"
#include "ShapePictures.h"
#include "StartPictures.h"

namespace {

// One output file: its name without the extension, and a function that draws and encodes the
// picture only when called.
struct PictureFile {
    const char* Name;
    std::function<std::vector<uint8_t>()> Encode;
};

// Captures both arguments by value, since the returned function runs long after this call has
// ended.
std::function<std::vector<uint8_t>()> Shape24(Shape Which, Look How) {
    return [=] { return EncodeBmp24(DrawShapePicture(Which, How)); };
}

const std::vector<PictureFile>& PictureFiles() {
    // Built once, on the first call. Entries using EncodeBmp8 depend on their drawing staying
    // within 256 colours; one more and the run stops with an exception.
    static const std::vector<PictureFile> files = {
        {"ImgSqrOff", Shape24(Shape::Square, Look::Off)},
        {"ImgSqrMover", Shape24(Shape::Square, Look::Mover)},
        {"ImgSqrOn", Shape24(Shape::Square, Look::On)},
        {"ImgRmpOff", Shape24(Shape::Ramp, Look::Off)},
        {"ImgRmpMover", Shape24(Shape::Ramp, Look::Mover)},
        {"ImgRmpOn", Shape24(Shape::Ramp, Look::On)},
        {"ImgTriOff", Shape24(Shape::Triangle, Look::Off)},
        {"ImgTriMover", Shape24(Shape::Triangle, Look::Mover)},
        {"ImgTriOn", Shape24(Shape::Triangle, Look::On)},
        {"ImgStart", [] { return EncodeBmp24(DrawStartAtRest()); }},
        {"ImgStartMover", [] { return EncodeBmp8(DrawStartUnderPointer()); }},
        {"ImgStartOn", [] { return EncodeBmp8(DrawStopButton()); }},
        {"Image2", [] { return EncodeBmp24(DrawLogoBanner()); }},
    };
    return files;
}

void WriteFile(const std::filesystem::path& Path, const std::vector<uint8_t>& Bytes) {
    // Binary mode keeps bytes of value 10 from being expanded to line ends on Windows, which would
    // shift everything after them.
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    // A failed open also leaves the stream in a failed state, and the write then does nothing, so
    // this one test covers both.
    if (!out) throw std::runtime_error("cannot write " + Path.string());
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 a failure while drawing or writing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // Makes missing parents too and accepts a folder that already exists. Pictures written
        // before a later failure stay there.
        std::filesystem::create_directories(folder);
        for (const PictureFile& file : PictureFiles())
            WriteFile(folder / (std::string(file.Name) + ".bmp"), file.Encode());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drawpictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
