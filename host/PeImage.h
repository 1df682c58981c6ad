// What a Windows module offers and needs, read from its file: the export
// directory and the names of the DLLs it imports from.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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
