/*
 * Writes stream rows as CSV text. Single writes are not checked; a failed one leaves the file
 * stream in its failed state, which Close then reports.
 */
#include "host/StreamCsv.h"

#include <cstdio>

#include "host/CommandLine.h"

namespace {

// Always quoted, quotes doubled: a hint may hold commas.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

[[noreturn]] void CannotWrite(const std::string& path) {
    throw TCommandError(ExitFailure, "cannot write the CSV file '" + path + "'");
}

}  // namespace

TStreamCsv::TStreamCsv(const std::string& path) : path_(path), file_(path, std::ios::trunc) {
    if (!file_) CannotWrite(path_);
    file_ << "time_ms,controller_value,position,hint\n";
}

void TStreamCsv::Write(const TStreamRow& row, double originMs) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", row.timeMs - originMs);
    file_ << time << ',' << row.controller << ',';
    // A missing position or hint leaves its field empty but keeps the comma: 500 ms after the
    // origin, controller 7 alone gives "500.000,7,,".
    if (row.position) file_ << *row.position;
    file_ << ',';
    if (row.hint) file_ << Quoted(*row.hint);
    file_ << '\n';
    ++rows_;
}

void TStreamCsv::Close() {
    file_.close();
    if (!file_) CannotWrite(path_);
}
