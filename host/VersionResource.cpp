/*
 * Reads a module file's version resource into strings. ReadVersionResource loads the whole
 * resource into one buffer, takes the numbers from its fixed part, then looks up each text field
 * under the block TextBlock names. The pointers the queries return lead into that buffer, so it
 * must live until the texts are copied.
 */
#include "host/VersionResource.h"

#include <windows.h>

#include <cstdio>

#include "host/Utf8.h"

namespace {

const wchar_t* const kTextFields[] = {L"FileDescription", L"ProductName", L"LegalCopyright", L"CompanyName"};

std::string Dotted(DWORD high, DWORD low) {
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(high)),
                  static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
                  static_cast<unsigned long>(LOWORD(low)));
    return text;
}

// The text fields sit under the first language and code page the resource lists.
std::wstring TextBlock(const void* data) {
    struct TTranslation {
        WORD language, codePage;
    };
    TTranslation* translation = nullptr;
    UINT size = 0;
    // With no usable translation entry, a fixed block name is tried instead.
    if (!VerQueryValueW(data, L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size) ||
        size < sizeof *translation)
        return L"\\StringFileInfo\\040904b0\\";
    wchar_t block[64];
    // Both numbers must be four hex digits, zeros included: language 0x409 and code page 0x4b0
    // give 040904b0.
    std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
    return block;
}

}  // namespace

std::optional<TVersionResource> ReadVersionResource(const std::string& path) {
    DWORD ignored = 0;
    const std::wstring file = Wide(path);
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The fixed part is required: without it there is no result, even if text fields exist.
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        fixedSize < sizeof *fixed)
        return std::nullopt;
    TVersionResource version{Dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS),
                             Dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
                             {}};
    const std::wstring block = TextBlock(data.data());
    for (const wchar_t* field : kTextFields) {
        wchar_t* text = nullptr;
        UINT length = 0;
        // A field that is absent or empty is left out, so texts can be shorter than kTextFields
        // but keeps its order.
        if (VerQueryValueW(data.data(), (block + field).c_str(), reinterpret_cast<void**>(&text), &length) &&
            length > 0)
            version.texts.emplace_back(Utf8(field), Utf8(text));
    }
    return version;
}
