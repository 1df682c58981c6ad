/*
 * Collects a PE32 file's export and import tables into a TPeImage without loading the module.
 * TPeReader finds the headers once, then turns the tables' relative addresses into file offsets
 * and checks each read against the file's size. ReadPeImage passes one reader and one image
 * through the three Read functions in turn. They signal damaged tables by throwing TPeFormatError,
 * and an absent directory just leaves its part of the image at its defaults.
 */
#include "host/PeImage.h"

namespace {

// Data directory entries of the optional header.
constexpr int kExportDirectory = 0;
constexpr int kImportDirectory = 1;
constexpr int kDelayImportDirectory = 13;

constexpr size_t kFileHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kImportDescriptorSize = 20;
constexpr size_t kDelayDescriptorSize = 32;
constexpr uint32_t kDelayAttributeRva = 1;

// Bounds-checked little-endian reads of the file, by file offset or by the
// relative virtual address the tables use.
class TPeReader {
public:
    explicit TPeReader(const std::vector<uint8_t>& file) : file_(file) {
        // The field at 0x3c gives the offset of the PE signature, whose four bytes come before the
        // file header. A file that ends too early throws from these reads.
        size_t fileHeader = Dword(0x3c) + 4;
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

    uint32_t ImageBase() const { return Dword(optionalHeader_ + 28); }

    // Relative address and size of a data directory; {0, 0} when absent.
    std::pair<uint32_t, uint32_t> Directory(int index) const {
        // Entries past the header's own count do not exist. Those that do are eight bytes each
        // from offset 96, so index 13 lies at 96 + 104 = 200.
        if (uint32_t(index) >= Dword(optionalHeader_ + 92)) return {0, 0};
        size_t entry = optionalHeader_ + 96 + 8 * size_t(index);
        return {Dword(entry), Dword(entry + 4)};
    }

    // The file offset of a relative address, through the section holding it.
    size_t Offset(uint32_t rva) const {
        // Testing rva against start first keeps the subtraction from wrapping. For a section at
        // 0x1000 with 0x200 bytes stored at 0x400, address 0x1004 gives offset 0x404, and 0x1200
        // is refused because no stored byte backs it.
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
        // The search for the closing zero is bounded by the file's end, so unterminated text
        // throws and is never read past the buffer.
        size_t begin = Offset(rva);
        for (size_t end = begin; end < file_.size(); ++end)
            if (file_[end] == 0) return std::string(file_.begin() + begin, file_.begin() + end);
        throw TPeFormatError("text at " + Hex(rva) + " runs past the end of the file");
    }

    static std::string Hex(uint32_t value) {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        do text.insert(text.begin(), digits[value % 16]);
        while (value /= 16);
        return "0x" + text;
    }

private:
    // The order of the two tests matters: the subtraction is valid only once offset is known not
    // to exceed the size.
    void Need(size_t offset, size_t width) const {
        if (offset > file_.size() || file_.size() - offset < width)
            throw TPeFormatError("offset " + Hex(uint32_t(offset)) + " is past the end of the file");
    }

    // A reference to the caller's vector, which has to stay alive and unchanged while the reader
    // is in use.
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

    // Each function address and each name address takes four bytes, so a file of 4096 bytes can
    // hold at most 1024 of either. Larger counts are refused before memory is set aside for them.
    if (!pe.CouldHold(functionCount, 4) || !pe.CouldHold(nameCount, 4))
        throw TPeFormatError("export counts larger than the file");
    std::vector<TPeExport> slots(functionCount);
    for (uint32_t i = 0; i < nameCount; ++i) {
        // Names and functions are separate tables, joined by this index. Name i belongs to
        // function slot, which need not be i, and slots without a name are exports by ordinal
        // only.
        uint16_t slot = pe.WordAt(nameOrdinals + 2 * i);
        if (slot >= functionCount)
            throw TPeFormatError("export name " + std::to_string(i) + " refers to no function");
        slots[slot].Name = pe.TextAt(pe.DwordAt(names + 4 * i));
    }
    for (uint32_t i = 0; i < functionCount; ++i) {
        uint32_t address = pe.DwordAt(functions + 4 * i);
        if (address == 0 && slots[i].Name.empty()) continue;  // an unused ordinal
        // Skipped slots still use up their number: with base 1 and index 1 unused, index 2 is
        // ordinal 3.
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
    // The directory's size is not consulted; the closing descriptor ends the walk. If there is
    // none, the reads go on until one fails and throws.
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
        // The end test has to see the stored value, before any image base is subtracted from it.
        uint32_t name = pe.DwordAt(descriptor + 4);
        if (name == 0) return;
        // Old-style descriptors hold virtual addresses instead of relative ones.
        if (!(pe.DwordAt(descriptor) & kDelayAttributeRva)) name -= pe.ImageBase();
        image.Imports.push_back(pe.TextAt(name));
    }
}

}  // namespace

TPeImage ReadPeImage(const std::vector<uint8_t>& file) {
    TPeReader pe(file);
    TPeImage image;
    ReadExports(pe, image);
    ReadImports(pe, image);
    ReadDelayImports(pe, image);
    return image;
}
