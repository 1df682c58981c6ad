// Writes a picture as a PNG file with the Windows Imaging Component.
#pragma once

#include <string>

#include "host/Picture.h"

// Throws TCommandError(ExitFailure) saying which step failed.
void WritePng(const std::string& path, const TPicture& picture);
