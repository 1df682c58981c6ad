// A line on stderr that says how a long run is going, rewritten in place.
// It shows only on a terminal, and only on runs longer than a couple of
// seconds; Clear leaves no trace of it.
#pragma once

#include <string>

class TProgressLine {
public:
    // plannedSeconds: how long the run is meant to take, 0 when unknown.
    explicit TProgressLine(double plannedSeconds);
    ~TProgressLine() { Clear(); }
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    // Called often; redraws a few times a second.
    void Update(double elapsedSeconds, const std::string& state);
    void Clear();

private:
    bool terminal_;
    double plannedSeconds_;
    double shownAt_ = -1;
    size_t width_ = 0;  // of the line on screen
};
