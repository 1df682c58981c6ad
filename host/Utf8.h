// The host keeps text, paths included, in UTF-8; Windows takes them through
// its wide calls, so a folder named in any script is reached and printed
// whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// A path from its UTF-8 text, and its UTF-8 text.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);

// A program's arguments in UTF-8, in the form main takes them: on Windows
// from the system's wide command line, whatever the code page.
class TUtf8Arguments {
public:
    TUtf8Arguments(int argc, char** argv);
    int Count() const { return int(pointers_.size()) - 1; }
    char** Values() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;  // into words_, then a null
};

// fopen of a path in UTF-8.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode);

#ifdef _WIN32
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
#endif
