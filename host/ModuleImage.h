// Checks a plugin module's headers before the loader sees it, so the host can
// say exactly why a file cannot be loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Why these bytes are not a 32-bit x86 Windows DLL; empty when they are.
std::string ModuleImageProblem(const uint8_t* bytes, size_t size);

// The same for a file, and also when it is missing or unreadable.
std::string ModuleFileProblem(const std::string& path);
