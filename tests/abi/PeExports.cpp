// Checks a built module the way a host and a user's machine meet it: a PE32
// i386 DLL whose export directory calls it KestroPlug.dll, exporting
// CreatePlugInstance, undecorated, at ordinal 1 and nothing else, and
// importing only DLLs that every Windows has.
//
//   PeExports FILE    prints what it found; exits 1 on any mismatch
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/ModuleImage.h"
#include "host/Utf8.h"

namespace {

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::vector<std::string> Mismatches(const TPeImage& image) {
    std::vector<std::string> found = ModuleNameMismatches(image);
    for (auto rule : {ExportMismatches, ImportMismatches})
        for (const std::string& mismatch : rule(image)) found.push_back(mismatch);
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
    TUtf8Arguments arguments(argc, argv);
    argc = arguments.Count();
    argv = arguments.Values();
    if (argc != 2) {
        std::fprintf(stderr, "usage: PeExports FILE\n");
        return 2;
    }
    std::printf("file: %s\n", argv[1]);
    std::ifstream in(PathFromUtf8(argv[1]), std::ios::binary);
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
