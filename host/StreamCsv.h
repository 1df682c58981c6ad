// The controller stream as a CSV file, written row by row as the run goes.
#pragma once

#include <fstream>
#include <string>

#include "host/ControllerStream.h"

class TStreamCsv {
public:
    // Opens and truncates the file at once, so a bad path fails before the run.
    explicit TStreamCsv(const std::string& path);
    // Times are written relative to originMs.
    void Write(const TStreamRow& row, double originMs);
    // Throws TCommandError when the file could not be written in full.
    void Close();
    const std::string& Path() const { return path_; }
    size_t Rows() const { return rows_; }

private:
    std::string path_;
    std::ofstream file_;
    size_t rows_ = 0;
};
