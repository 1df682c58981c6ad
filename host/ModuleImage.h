// A plugin module's file as a host and a user's machine see it, read before
// the loader does: its headers, what it exports and imports, and what it
// must show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Checks a plugin module's headers before the loader sees it, so the host can
// say exactly why a file cannot be loaded.

// Why these bytes are not a 32-bit x86 Windows DLL; empty when they are.
std::string ModuleImageProblem(const uint8_t* bytes, size_t size);

// The same for a file, and also when it is missing or unreadable.
std::string ModuleFileProblem(const std::string& path);

// What a Windows module offers and needs, read from its file: the export
// directory and the names of the DLLs it imports from.

struct TPeExport {
    std::string Name;  // empty for an export by ordinal only
    uint32_t Ordinal = 0;
    bool Forwarded = false;  // resolved to another DLL's function
};

struct TPeImage {
    bool HasExportDirectory = false;
    std::string ModuleName;  // the name the export directory gives itself
    std::vector<TPeExport> Exports;
    std::vector<std::string> Imports;  // DLL names, delay-loaded ones included
};

// A file whose tables point outside it or outside its sections.
struct TPeFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a PE32 image whose headers are already known to be valid.
TPeImage ReadPeImage(const std::vector<uint8_t>& file);

// What a plugin module's file must show a host and a user's machine: an
// export directory that calls it KestroPlug.dll, CreatePlugInstance exported
// undecorated at ordinal 1 and nothing else, and imports only from DLLs that
// every Windows has. Each function lists what is wrong, empty when all is well.

std::vector<std::string> ModuleNameMismatches(const TPeImage& image);
std::vector<std::string> ExportMismatches(const TPeImage& image);
std::vector<std::string> ImportMismatches(const TPeImage& image);
