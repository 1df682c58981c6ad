// Checks a built module the way a host and a user's machine meet it: a PE32
// i386 DLL whose export directory calls it KestroPlug.dll, exporting
// CreatePlugInstance, undecorated, at ordinal 1 and nothing else, and
// importing only DLLs that every Windows has.
//
//   PeExports FILE    prints what it found; exits 1 on any mismatch
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/ModuleImage.h"
#include "tests/abi/PeImage.h"

namespace {

const std::string kModuleName = "KestroPlug.dll";
const std::string kExportName = "CreatePlugInstance";
constexpr uint32_t kExportOrdinal = 1;

// The C and C++ run-times are linked statically, which leaves MinGW's code
// needing kernel32 and msvcrt (the C library of every Windows); the toolkit's
// win32 platform adds what it links: windows, painting, the common controls
// and the multimedia timer. Any other DLL, libstdc++-6, libgcc_s_* and
// libwinpthread-1 above all, would have to be shipped beside the module.
const char* const kSystemDlls[] = {
    "kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "winmm.dll",
};

// DLL names are compared as the loader does, ignoring case.
bool IsSystemDll(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(std::begin(kSystemDlls), std::end(kSystemDlls), name) != std::end(kSystemDlls);
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::vector<std::string> Mismatches(const TPeImage& image) {
    std::vector<std::string> found;
    if (!image.HasExportDirectory)
        found.push_back("no export directory");
    else if (image.ModuleName != kModuleName)
        found.push_back("module name " + Quoted(image.ModuleName) + ", expected " + Quoted(kModuleName));

    if (image.Exports.size() != 1)
        found.push_back(std::to_string(image.Exports.size()) + " exports, expected exactly 1");
    auto entry = std::find_if(image.Exports.begin(), image.Exports.end(),
                              [](const TPeExport& e) { return e.Name == kExportName; });
    if (entry == image.Exports.end()) {
        found.push_back("no export named " + Quoted(kExportName));
    } else {
        if (entry->Ordinal != kExportOrdinal)
            found.push_back(Quoted(kExportName) + " at ordinal " + std::to_string(entry->Ordinal) +
                            ", expected " + std::to_string(kExportOrdinal));
        if (entry->Forwarded) found.push_back(Quoted(kExportName) + " is forwarded to another DLL");
    }

    for (const std::string& dll : image.Imports)
        if (!IsSystemDll(dll)) found.push_back("imports " + Quoted(dll) + ", not a Windows system DLL");
    return found;
}

void Describe(const TPeImage& image) {
    std::printf("module name: %s\n", image.HasExportDirectory ? Quoted(image.ModuleName).c_str() : "(no export directory)");
    std::printf("exports (%zu):", image.Exports.size());
    for (const TPeExport& e : image.Exports)
        std::printf(" %s @%u%s", e.Name.empty() ? "(no name)" : e.Name.c_str(), unsigned(e.Ordinal),
                    e.Forwarded ? " (forwarded)" : "");
    std::printf("\nimports (%zu):", image.Imports.size());
    for (const std::string& dll : image.Imports) std::printf(" %s", dll.c_str());
    std::printf("\n");
}

int Reject(const std::vector<std::string>& mismatches) {
    for (const std::string& m : mismatches) std::printf("mismatch: %s\n", m.c_str());
    std::printf("result: rejected\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: PeExports FILE\n");
        return 2;
    }
    std::printf("file: %s\n", argv[1]);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Reject({"cannot be opened"});
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    if (std::string problem = ModuleImageProblem(bytes.data(), bytes.size()); !problem.empty())
        return Reject({problem});
    std::printf("format: PE32 i386 DLL\n");

    TPeImage image;
    try {
        image = ReadPeImage(bytes);
    } catch (const TPeFormatError& error) {
        return Reject({std::string("malformed: ") + error.what()});
    }
    Describe(image);
    if (std::vector<std::string> mismatches = Mismatches(image); !mismatches.empty())
        return Reject(mismatches);
    std::printf("result: ok\n");
    return 0;
}
