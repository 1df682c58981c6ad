/*
 * Folds repeated checks into one entry per text and prints their results. Pass and Fail both count
 * through Entry; a first failure is printed at once, while passes wait for Finish, which then
 * empties the list.
 */
#include "host/validate/CheckReport.h"

void TReportSink::Line(const std::string& line) {
    if (line.rfind("PASS ", 0) == 0) ++passed_;
    if (line.rfind("FAIL ", 0) == 0) ++failed_;
    std::fprintf(out_, "%s\n", line.c_str());
    // Flushing each line keeps it in the output even if the process dies in the next check.
    std::fflush(out_);
}

TCheckReport::TCheck& TCheckReport::Entry(const std::string& what) {
    // For a known text emplace changes nothing and returns the existing index; the size is stored
    // only for a new one.
    auto [at, added] = index_.emplace(what, checks_.size());
    if (added) checks_.push_back({what});
    TCheck& check = checks_[at->second];
    ++check.times;
    return check;
}

bool TCheckReport::Pass(const std::string& what) {
    Entry(what);
    return true;
}

bool TCheckReport::Fail(const std::string& what, const std::string& expected, const std::string& got) {
    TCheck& check = Entry(what);
    if (!check.failed)
        sink_.Line("FAIL " + group_ + ": " + what + " \xE2\x80\x94 expected " + expected + ", got " + got + " (seed " +
                   std::to_string(seed_) + ")");
    check.failed = true;
    return false;
}

void TCheckReport::Info(const std::string& text) { sink_.Line("INFO " + group_ + ": " + text); }

void TCheckReport::Finish() {
    for (const TCheck& check : checks_)
        if (!check.failed)
            sink_.Line("PASS " + group_ + ": " + check.what +
                       (check.times > 1 ? " (" + std::to_string(check.times) + " times)" : ""));
    checks_.clear();
    index_.clear();
}
