/*
 * Judges a plugin module from the bytes of its file, in two stages. ModuleFileProblem reads the
 * file and hands it to ModuleImageProblem, which returns the first reason the headers rule it out.
 * ReadPeImage relies on those headers being right: it walks the export, import and delay-import
 * tables through a bounds-checked TPeReader and fills a TPeImage, or throws TPeFormatError. The
 * three functions at the end read no bytes; they compare a filled TPeImage with the expected
 * names, ordinal and DLLs and return their complaints as text.
 */
#include "host/ModuleImage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/Utf8.h"

namespace {

// Offsets and values of the PE format, little-endian throughout.
constexpr size_t kDosHeaderSize = 64;
// The field is the last four bytes of the DOS header (60 + 4 = 64), so a file that passes the
// kDosHeaderSize test can have it read.
constexpr size_t kPeOffsetField = 0x3c;
constexpr size_t kFileHeaderSize = 20;
constexpr uint16_t kMachineI386 = 0x14c;
constexpr uint16_t kCharacteristicDll = 0x2000;
constexpr uint16_t kMagicPe32 = 0x10b;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kImportDescriptorSize = 20;
constexpr size_t kDelayDescriptorSize = 32;
constexpr uint32_t kDelayAttributeRva = 1;
// Data directory entries of the optional header.
constexpr int kExportDirectory = 0;
constexpr int kImportDirectory = 1;
constexpr int kDelayImportDirectory = 13;

// Built byte by byte, so neither alignment nor the host's byte order matters: 4c 01 gives 0x14c.
// These two check no bounds; the caller must have done so.
uint16_t Word(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t Dword(const uint8_t* at) { return uint32_t(Word(at)) | uint32_t(Word(at + 2)) << 16; }

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

}  // namespace

// The tests run from the outermost header inwards, each relying on the ones before it, and the
// first that fails supplies the answer.
std::string ModuleImageProblem(const uint8_t* bytes, size_t size) {
    // The size is tested first, so an empty file's bytes, whose pointer may be null, are never
    // touched.
    if (size < kDosHeaderSize || bytes[0] != 'M' || bytes[1] != 'Z')
        return "not a Windows module (no MZ header)";
    // This offset comes from the file and may be anything. It is compared with size before being
    // subtracted, so size - pe cannot wrap. The 26 bytes then required (4 + 20 + 2) cover each
    // read further down.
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
    // With the error_code overload a failed query does not throw; it yields a status that exists()
    // rejects, so it too is reported as "no such file".
    auto status = std::filesystem::status(PathFromUtf8(path), error);
    if (!std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "a directory, not a module";
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
    // The buffer iterators leave the stream's state alone, so this reports a file that could not
    // be opened.
    if (!file && !file.eof()) return "cannot be read";
    return ModuleImageProblem(bytes.data(), bytes.size());
}

namespace {

// Bounds-checked little-endian reads of the file, by file offset or by the
// relative virtual address the tables use.
class TPeReader {
public:
    // Keeps a reference, so the vector must outlive the reader. The section table is found through
    // the optional header's stated size, not a fixed one. A file too short for these fields throws
    // here.
    explicit TPeReader(const std::vector<uint8_t>& file) : file_(file) {
        size_t fileHeader = Dword(kPeOffsetField) + 4;
        sectionCount_ = Word(fileHeader + 2);
        optionalHeader_ = fileHeader + kFileHeaderSize;
        sections_ = optionalHeader_ + Word(fileHeader + 16);
    }

    uint16_t Word(size_t offset) const {
        Need(offset, 2);
        return uint16_t(file_[offset] | file_[offset + 1] << 8);
    }

    uint32_t Dword(size_t offset) const {
        return uint32_t(Word(offset)) | uint32_t(Word(offset + 2)) << 16;
    }

    // Whether the file is large enough for a table of this many entries.
    bool CouldHold(uint32_t count, size_t width) const { return count <= file_.size() / width; }

    // This offset and those in Directory are the PE32 layout's; a 64-bit image has them elsewhere,
    // which is why the magic must be checked beforehand.
    uint32_t ImageBase() const { return Dword(optionalHeader_ + 28); }

    // Relative address and size of a data directory; {0, 0} when absent.
    std::pair<uint32_t, uint32_t> Directory(int index) const {
        // The image states how many entries it has, and what follows a shorter table is not a
        // directory. Entry 13 would be at 96 + 8 * 13 = 200.
        if (uint32_t(index) >= Dword(optionalHeader_ + 92)) return {0, 0};
        size_t entry = optionalHeader_ + 96 + 8 * size_t(index);
        return {Dword(entry), Dword(entry + 4)};
    }

    // The file offset of a relative address, through the section holding it.
    size_t Offset(uint32_t rva) const {
        // Measures a section by its data in the file, not its size in memory, since only the
        // former can be read. With start 0x1000, raw size 0x200 and file offset 0x400, address
        // 0x1010 gives 0x410, while 0x1200 is outside.
        for (unsigned i = 0; i < sectionCount_; ++i) {
            size_t header = sections_ + kSectionHeaderSize * i;
            uint32_t start = Dword(header + 12);
            uint32_t rawSize = Dword(header + 16);
            if (rva >= start && rva - start < rawSize) return Dword(header + 20) + (rva - start);
        }
        throw TPeFormatError("address " + Hex(rva) + " lies in no section's data");
    }

    uint32_t DwordAt(uint32_t rva) const { return Dword(Offset(rva)); }
    uint16_t WordAt(uint32_t rva) const { return Word(Offset(rva)); }

    std::string TextAt(uint32_t rva) const {
        size_t begin = Offset(rva);
        for (size_t end = begin; end < file_.size(); ++end)
            if (file_[end] == 0) return std::string(file_.begin() + begin, file_.begin() + end);
        throw TPeFormatError("text at " + Hex(rva) + " runs past the end of the file");
    }

    static std::string Hex(uint32_t value) {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        // The loop body runs before the test so that 0 gives "0x0". Digits come lowest first and
        // are put in front: 26 gives "a", then "1a".
        do text.insert(text.begin(), digits[value % 16]);
        while (value /= 16);
        return "0x" + text;
    }

private:
    void Need(size_t offset, size_t width) const {
        // Subtracts rather than adding offset and width, which could wrap. In a file of 100 bytes
        // a two-byte read passes at 98 and throws at 99.
        if (offset > file_.size() || file_.size() - offset < width)
            throw TPeFormatError("offset " + Hex(uint32_t(offset)) + " is past the end of the file");
    }

    const std::vector<uint8_t>& file_;
    unsigned sectionCount_;
    size_t optionalHeader_;
    size_t sections_;
};

void ReadExports(const TPeReader& pe, TPeImage& image) {
    auto [directory, size] = pe.Directory(kExportDirectory);
    if (directory == 0) return;
    image.HasExportDirectory = true;
    image.ModuleName = pe.TextAt(pe.DwordAt(directory + 12));
    uint32_t base = pe.DwordAt(directory + 16);
    uint32_t functionCount = pe.DwordAt(directory + 20);
    uint32_t nameCount = pe.DwordAt(directory + 24);
    uint32_t functions = pe.DwordAt(directory + 28);
    uint32_t names = pe.DwordAt(directory + 32);
    uint32_t nameOrdinals = pe.DwordAt(directory + 36);

    // Must come before the vector is sized: a damaged count could otherwise demand billions of
    // slots.
    if (!pe.CouldHold(functionCount, 4) || !pe.CouldHold(nameCount, 4))
        throw TPeFormatError("export counts larger than the file");
    std::vector<TPeExport> slots(functionCount);
    for (uint32_t i = 0; i < nameCount; ++i) {
        // The name table runs parallel to this one, not to the function table. Its values are
        // indexes into the functions, without the ordinal base added.
        uint16_t slot = pe.WordAt(nameOrdinals + 2 * i);
        if (slot >= functionCount)
            throw TPeFormatError("export name " + std::to_string(i) + " refers to no function");
        // A function with several names keeps the last one read and still counts as one export.
        slots[slot].Name = pe.TextAt(pe.DwordAt(names + 4 * i));
    }
    for (uint32_t i = 0; i < functionCount; ++i) {
        uint32_t address = pe.DwordAt(functions + 4 * i);
        if (address == 0 && slots[i].Name.empty()) continue;  // an unused ordinal
        // With base 1, slot 0 becomes ordinal 1.
        slots[i].Ordinal = base + i;
        // A forwarder's address points at its "Dll.Function" text inside the directory.
        slots[i].Forwarded = address >= directory && address - directory < size;
        image.Exports.push_back(slots[i]);
    }
}

// Stops where the loader stops: at the first descriptor without a name or
// an address table.
void ReadImports(const TPeReader& pe, TPeImage& image) {
    uint32_t descriptor = pe.Directory(kImportDirectory).first;
    if (descriptor == 0) return;
    // The directory's size is not consulted: the walk ends at a closing descriptor, or in a
    // TPeFormatError when an address leaves the sections.
    for (;; descriptor += kImportDescriptorSize) {
        uint32_t name = pe.DwordAt(descriptor + 12);
        if (name == 0 || pe.DwordAt(descriptor + 16) == 0) return;
        image.Imports.push_back(pe.TextAt(name));
    }
}

void ReadDelayImports(const TPeReader& pe, TPeImage& image) {
    uint32_t descriptor = pe.Directory(kDelayImportDirectory).first;
    if (descriptor == 0) return;
    for (;; descriptor += kDelayDescriptorSize) {
        uint32_t name = pe.DwordAt(descriptor + 4);
        // Must precede the conversion below: the closing descriptor is all zeros, so its name
        // would have the image base subtracted and no longer look like an end. For a real
        // old-style entry, 0x10003050 with base 0x10000000 becomes 0x3050.
        if (name == 0) return;
        // Old-style descriptors hold virtual addresses instead of relative ones.
        if (!(pe.DwordAt(descriptor) & kDelayAttributeRva)) name -= pe.ImageBase();
        image.Imports.push_back(pe.TextAt(name));
    }
}

}  // namespace

// Delay-loaded names are appended to the ordinary ones, so ImportMismatches holds both to the same
// list. A directory that is absent leaves its part of the image empty.
TPeImage ReadPeImage(const std::vector<uint8_t>& file) {
    TPeReader pe(file);
    TPeImage image;
    ReadExports(pe, image);
    ReadImports(pe, image);
    ReadDelayImports(pe, image);
    return image;
}

namespace {

const std::string kModuleName = "KestroPlug.dll";
const std::string kExportName = "CreatePlugInstance";
constexpr uint32_t kExportOrdinal = 1;

// The C and C++ run-times are linked statically, which leaves MinGW's code
// needing kernel32 and msvcrt (the C library of every Windows); the toolkit's
// win32 platform adds what it links: windows, painting and the common
// controls (its pool timer is kernel32's). Any other DLL, libstdc++-6, libgcc_s_* and
// libwinpthread-1 above all, would have to be shipped beside the module.
const char* const kSystemDlls[] = {
    "kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "comctl32.dll",
};

// DLL names are compared as the loader does, ignoring case.
bool IsSystemDll(std::string name) {
    // Only the name is lowered, so entries in kSystemDlls must be written in lower case. The
    // unsigned char parameter keeps bytes above 0x7f from reaching tolower as negative values,
    // which is undefined.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(std::begin(kSystemDlls), std::end(kSystemDlls), name) != std::end(kSystemDlls);
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

}  // namespace

std::vector<std::string> ModuleNameMismatches(const TPeImage& image) {
    if (!image.HasExportDirectory) return {"no export directory"};
    // Unlike the import check this is case-sensitive: "kestroplug.dll" is a mismatch.
    if (image.ModuleName != kModuleName)
        return {"module name " + Quoted(image.ModuleName) + ", expected " + Quoted(kModuleName)};
    return {};
}

std::vector<std::string> ExportMismatches(const TPeImage& image) {
    std::vector<std::string> found;
    // Does not return, so one call can report several faults: an image with no exports yields this
    // message and the missing name.
    if (image.Exports.size() != 1)
        found.push_back(std::to_string(image.Exports.size()) + " exports, expected exactly 1");
    auto entry = std::find_if(image.Exports.begin(), image.Exports.end(),
                              [](const TPeExport& e) { return e.Name == kExportName; });
    if (entry == image.Exports.end()) {
        found.push_back("no export named " + Quoted(kExportName));
        // There is no entry to examine further, and the end iterator must not be dereferenced.
        return found;
    }
    if (entry->Ordinal != kExportOrdinal)
        found.push_back(Quoted(kExportName) + " at ordinal " + std::to_string(entry->Ordinal) +
                        ", expected " + std::to_string(kExportOrdinal));
    if (entry->Forwarded) found.push_back(Quoted(kExportName) + " is forwarded to another DLL");
    return found;
}

std::vector<std::string> ImportMismatches(const TPeImage& image) {
    std::vector<std::string> found;
    for (const std::string& dll : image.Imports)
        if (!IsSystemDll(dll)) found.push_back("imports " + Quoted(dll) + ", not a Windows system DLL");
    return found;
}
