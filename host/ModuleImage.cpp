#include "host/ModuleImage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Offsets and values of the PE format, little-endian throughout.
constexpr size_t kDosHeaderSize = 64;
constexpr size_t kPeOffsetField = 0x3c;
constexpr size_t kFileHeaderSize = 20;
constexpr uint16_t kMachineI386 = 0x14c;
constexpr uint16_t kCharacteristicDll = 0x2000;
constexpr uint16_t kMagicPe32 = 0x10b;

uint16_t Word(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t Dword(const uint8_t* at) { return uint32_t(Word(at)) | uint32_t(Word(at + 2)) << 16; }

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

}  // namespace

std::string ModuleImageProblem(const uint8_t* bytes, size_t size) {
    if (size < kDosHeaderSize || bytes[0] != 'M' || bytes[1] != 'Z')
        return "not a Windows module (no MZ header)";
    size_t pe = Dword(bytes + kPeOffsetField);
    // The signature, the file header and the optional header's magic word.
    if (pe > size || size - pe < 4 + kFileHeaderSize + 2 ||
        Dword(bytes + pe) != 0x00004550)
        return "not a Windows module (no PE header)";
    const uint8_t* fileHeader = bytes + pe + 4;
    uint16_t machine = Word(fileHeader);
    if (machine != kMachineI386)
        return "not a 32-bit x86 module (machine " + Hex(machine) + ")";
    uint16_t magic = Word(fileHeader + kFileHeaderSize);
    if (magic != kMagicPe32)
        return "not a 32-bit module (optional header magic " + Hex(magic) + ")";
    if (!(Word(fileHeader + 18) & kCharacteristicDll)) return "not a DLL (an executable image)";
    return "";
}

std::string ModuleFileProblem(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "a directory, not a module";
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
    if (!file && !file.eof()) return "cannot be read";
    return ModuleImageProblem(bytes.data(), bytes.size());
}
