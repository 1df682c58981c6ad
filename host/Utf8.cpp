/*
 * Converts text between UTF-8 and the forms the system takes: paths, wide strings, program
 * arguments and file names. On Windows these go through Wide and Utf8; elsewhere arguments and
 * file names pass unchanged.
 */
#include "host/Utf8.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

std::filesystem::path PathFromUtf8(const std::string& text) {
    // The char8_t string tells the path that the bytes are UTF-8; a plain string would be read in
    // the native narrow encoding.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TUtf8Arguments::TUtf8Arguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) words_.push_back(Utf8(wide[i]));
        LocalFree(wide);
    }
#else
    words_.assign(argv, argv + argc);
#endif
    // Falls back to main's own arguments if the wide command line could not be split.
    if (words_.empty()) words_.assign(argv, argv + argc);
    // Only once words_ is complete: adding a word later could move the strings and leave these
    // pointers dangling.
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
}

#ifdef _WIN32

std::wstring Wide(const std::string& utf8) {
    // The first call only measures. Passing the size means no terminator is counted, and empty
    // text gives length 0 and skips the second call.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(length, '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

#else

std::FILE* OpenFileUtf8(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

#endif
