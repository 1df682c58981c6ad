#include "host/ModuleExportRules.h"

#include <algorithm>
#include <cctype>
#include <iterator>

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
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(std::begin(kSystemDlls), std::end(kSystemDlls), name) != std::end(kSystemDlls);
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

}  // namespace

std::vector<std::string> ModuleNameMismatches(const TPeImage& image) {
    if (!image.HasExportDirectory) return {"no export directory"};
    if (image.ModuleName != kModuleName)
        return {"module name " + Quoted(image.ModuleName) + ", expected " + Quoted(kModuleName)};
    return {};
}

std::vector<std::string> ExportMismatches(const TPeImage& image) {
    std::vector<std::string> found;
    if (image.Exports.size() != 1)
        found.push_back(std::to_string(image.Exports.size()) + " exports, expected exactly 1");
    auto entry = std::find_if(image.Exports.begin(), image.Exports.end(),
                              [](const TPeExport& e) { return e.Name == kExportName; });
    if (entry == image.Exports.end()) {
        found.push_back("no export named " + Quoted(kExportName));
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
