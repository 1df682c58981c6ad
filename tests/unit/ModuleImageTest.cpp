// The host's header check: each way a file can fail to be a 32-bit x86 DLL
// gets its own reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/ModuleImage.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPe = 0x80;  // where the test image puts its PE header

void PutWord(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// The headers of a minimal 32-bit x86 DLL.
Bytes DllHeaders() {
    // Zero-filled because several fields below rely on it: the two bytes after "PE" in the
    // signature and the high half of the PE offset. PutWord checks no bounds, so the buffer must
    // cover the highest byte written, kPe + 25 = 0x99.
    Bytes b(0x200, 0);
    b[0] = 'M';
    b[1] = 'Z';
    PutWord(b, 0x3c, kPe);
    // The PE signature is four bytes, "PE" and two zeros, so the file header starts at kPe + 4 and
    // the optional header 20 bytes later, at kPe + 24.
    b[kPe] = 'P';
    b[kPe + 1] = 'E';
    PutWord(b, kPe + 4, 0x14c);        // machine
    PutWord(b, kPe + 4 + 18, 0x2102);  // characteristics: DLL, 32-bit, executable
    PutWord(b, kPe + 24, 0x10b);       // optional header magic
    return b;
}

std::string Problem(const Bytes& b) { return ModuleImageProblem(b.data(), b.size()); }

TEST(ModuleImageTest, EachDefectHasItsReason) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        std::string reason;
    };
    // The offsets matter in the cut case: kPe + 20 = 0x94 keeps the signature and the machine but
    // ends before the characteristics at 0x96. The "executable" case only drops the 0x2000 bit
    // from 0x2102, which is what tells a DLL from a program.
    const Case cases[] = {
        {"a DLL", [](Bytes&) {}, ""},
        {"text", [](Bytes& b) { b.assign({'h', 'e', 'l', 'l', 'o'}); }, "not a Windows module (no MZ header)"},
        {"empty", [](Bytes& b) { b.clear(); }, "not a Windows module (no MZ header)"},
        {"no MZ", [](Bytes& b) { b[1] = 'X'; }, "not a Windows module (no MZ header)"},
        {"DOS program", [](Bytes& b) { b[kPe] = 0; }, "not a Windows module (no PE header)"},
        {"PE offset past the end", [](Bytes& b) { PutWord(b, 0x3c, 0xfff0); },
         "not a Windows module (no PE header)"},
        {"cut inside the file header", [](Bytes& b) { b.resize(kPe + 20); },
         "not a Windows module (no PE header)"},
        {"x86-64", [](Bytes& b) { PutWord(b, kPe + 4, 0x8664); },
         "not a 32-bit x86 module (machine 0x8664)"},
        {"PE32+ magic", [](Bytes& b) { PutWord(b, kPe + 24, 0x20b); },
         "not a 32-bit module (optional header magic 0x20b)"},
        {"executable", [](Bytes& b) { PutWord(b, kPe + 4 + 18, 0x0102); },
         "not a DLL (an executable image)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new image for every case, so that one defect never hides behind the one before it.
        Bytes image = DllHeaders();
        c.spoil(image);
        EXPECT_EQ(Problem(image), c.reason);
    }
}

TEST(ModuleImageTest, FilesThatAreMissingOrNoFiles) {
    // TempDir ends in a path separator, so names are appended directly, and dir itself serves as
    // the directory case.
    std::string dir = testing::TempDir();
    EXPECT_EQ(ModuleFileProblem(dir + "no-such-module.dll"), "no such file");
    EXPECT_EQ(ModuleFileProblem(dir), "a directory, not a module");

    std::string path = dir + "module-image-test.dll";
    Bytes image = DllHeaders();
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(image.data(), 1, image.size(), file);
    // Closing flushes the buffered bytes; the check opens the file by its path and would otherwise
    // find it short.
    std::fclose(file);
    EXPECT_EQ(ModuleFileProblem(path), "");
    std::remove(path.c_str());
}

}  // namespace
