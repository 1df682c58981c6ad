// What the host keeps of the calls a plugin makes: the session's log, one
// line a call, and the calls counted by kind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/HostObject.h"

// The log of a session: every host call and the host's own steps (lines
// starting with '#'), one line each, as they happen. To a file, to stdout
// ("-"), or nowhere (no path).
class TCallLog {
public:
    // Throws TCommandError(ExitFailure) when the file cannot be written.
    explicit TCallLog(const std::string& path);
    ~TCallLog();
    TCallLog(const TCallLog&) = delete;
    TCallLog& operator=(const TCallLog&) = delete;

    void Call(const THostCall& call);
    void Step(const std::string& step);
    // Lines are buffered while the plugin ticks; the host flushes in its
    // idle time, and at every step.
    void Flush();
    // Every open log, for a process that is about to end abruptly.
    static void FlushAll();

private:
    void Line(const std::string& line);
    FILE* out_ = nullptr;
    bool ownsFile_ = false;
};

// Host calls counted by kind, host messages by message.
class TCallTally {
public:
    void Count(const THostCall& call);
    int64_t Of(THostCall::Kind kind) const;
    // "4402 NotifyControllerValue, 4401 ShowHintText, ..., 1 HostMessage
    // (1 HM_QueryText)"; the busiest kind first, then the first seen;
    // "none" when nothing came.
    std::string ToString() const;

private:
    std::vector<std::pair<THostCall::Kind, int64_t>> kinds_;  // in the order first seen
    std::map<int32_t, int64_t> messages_;
};
