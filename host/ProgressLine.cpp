/*
 * Keeps one status line on stderr by returning to its first column and writing over it, with
 * shownAt_ limiting how often and width_ remembering how much to blank.
 */
#include "host/ProgressLine.h"

#include <io.h>

#include <cstdio>

namespace {

constexpr double kLongRun = 2.0;      // seconds
constexpr double kRedrawEvery = 0.25;  // seconds

}  // namespace

TProgressLine::TProgressLine(double plannedSeconds)
    : terminal_(_isatty(_fileno(stderr)) != 0), plannedSeconds_(plannedSeconds) {}

void TProgressLine::Update(double elapsed, const std::string& state) {
    if (!terminal_ || (plannedSeconds_ <= kLongRun && elapsed <= kLongRun)) return;
    if (shownAt_ >= 0 && elapsed - shownAt_ < kRedrawEvery) return;
    shownAt_ = elapsed;
    char time[64];
    if (plannedSeconds_ > 0)
        std::snprintf(time, sizeof time, "%.1f s of %.1f s", elapsed, plannedSeconds_);
    else
        std::snprintf(time, sizeof time, "%.1f s", elapsed);
    std::string line = std::string("recording: ") + time + ", " + state;
    // A shorter line must cover the last one: after 40 characters, one of 35 gets 5 spaces. The
    // test keeps the unsigned subtraction from wrapping when the line has grown.
    std::string pad(width_ > line.size() ? width_ - line.size() : 0, ' ');
    std::fprintf(stderr, "\r%s%s", line.c_str(), pad.c_str());
    std::fflush(stderr);
    width_ = line.size();
}

void TProgressLine::Clear() {
    if (!width_) return;
    std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
    std::fflush(stderr);
    width_ = 0;
}
