/*
 * Writes log lines through a stdio stream and counts host calls by kind. A log that has a stream
 * enters itself in a process-wide list when built and leaves it when destroyed, so FlushAll
 * reaches those still open; a log built with an empty path has no stream and its methods do
 * nothing. The tally shares no state with the logs: Count fills two tables, which ToString joins
 * into one line.
 */
#include "host/CallLog.h"

#include <algorithm>
#include <vector>

#include "host/CommandLine.h"
#include "host/Utf8.h"

namespace {

std::vector<TCallLog*>& OpenLogs() {
    static std::vector<TCallLog*> logs;
    return logs;
}

}  // namespace

TCallLog::TCallLog(const std::string& path) {
    if (path.empty()) return;
    if (path == "-") {
        out_ = stdout;
    } else {
        out_ = OpenFileUtf8(path, "w");
        if (!out_) throw TCommandError(ExitFailure, "cannot write the log '" + path + "'");
        ownsFile_ = true;
    }
    // Comes last: a throw above skips the destructor, which would leave a dangling pointer in the
    // list.
    OpenLogs().push_back(this);
}

TCallLog::~TCallLog() {
    if (!out_) return;
    auto& logs = OpenLogs();
    logs.erase(std::remove(logs.begin(), logs.end(), this), logs.end());
    if (ownsFile_)
        std::fclose(out_);
    else
        std::fflush(out_);
}

void TCallLog::Call(const THostCall& call) {
    if (!out_) return;
    Line(call.ToString());
    // The host ends the process right after such a call.
    if (call.kind == THostCall::Kind::UnexpectedEntry) Flush();
}

void TCallLog::Step(const std::string& step) {
    if (!out_) return;
    Line("# " + step);
    Flush();
}

void TCallLog::Flush() {
    if (out_) std::fflush(out_);
}

void TCallLog::FlushAll() {
    for (TCallLog* log : OpenLogs()) log->Flush();
}

// Callers check out_ first; it must not be null here.
void TCallLog::Line(const std::string& line) {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
}

void TCallTally::Count(const THostCall& call) {
    auto found = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& k) { return k.first == call.kind; });
    if (found == kinds_.end())
        kinds_.push_back({call.kind, 1});
    else
        ++found->second;
    // These counts add up to the HostMessage entry in kinds_.
    if (call.kind == THostCall::Kind::HostMessage) ++messages_[call.message];
}

int64_t TCallTally::Of(THostCall::Kind kind) const {
    auto found = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& k) { return k.first == kind; });
    return found == kinds_.end() ? 0 : found->second;
}

std::string TCallTally::ToString() const {
    auto kinds = kinds_;
    // Sorts a copy, so kinds_ keeps its first-seen order; the stable sort carries that order over
    // to equal counts.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [kind, count] : kinds) {
        if (!text.empty()) text += ", ";
        text += std::to_string(count) + " " + HostCallKindName(kind);
        if (kind != THostCall::Kind::HostMessage) continue;
        std::string each;
        for (const auto& [message, n] : messages_) {
            const char* name = HostMessageName(message);
            each += (each.empty() ? "" : ", ") + std::to_string(n) + " " +
                    (name ? name : "message " + std::to_string(message));
        }
        text += " (" + each + ")";
    }
    return text.empty() ? "none" : text;
}
