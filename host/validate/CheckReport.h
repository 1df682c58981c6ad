// The validator's output: one line per check, "PASS group: what" or
// "FAIL group: what — expected X, got Y (seed S)", and figures as INFO lines.
// A check made many times (every round, every case) gives one line: FAIL as
// soon as it first fails, PASS at the end of the group if it never did.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Where the lines go: printed at once, and counted.
class TReportSink {
public:
    explicit TReportSink(std::FILE* out) : out_(out) {}
    void Line(const std::string& line);
    int Passed() const { return passed_; }
    int Failed() const { return failed_; }

private:
    std::FILE* out_;
    int passed_ = 0;
    int failed_ = 0;
};

class TCheckReport {
public:
    TCheckReport(std::string group, TReportSink& sink) : group_(std::move(group)), sink_(sink) {}
    TCheckReport(const TCheckReport&) = delete;
    TCheckReport& operator=(const TCheckReport&) = delete;

    const std::string& Group() const { return group_; }
    // The seed of the round under way, which each failure names.
    void SetSeed(uint64_t seed) { seed_ = seed; }

    bool Pass(const std::string& what);
    bool Fail(const std::string& what, const std::string& expected, const std::string& got);
    // Describe is called only on failure and gives {expected, got}.
    template <typename Describe>
    bool Check(const std::string& what, bool ok, Describe describe) {
        if (ok) return Pass(what);
        const std::pair<std::string, std::string> texts = describe();
        return Fail(what, texts.first, texts.second);
    }
    bool Same(const std::string& what, const std::string& expected, const std::string& got) {
        return Check(what, expected == got, [&] { return std::make_pair(expected, got); });
    }
    // Passes when problem is empty; expected says what should have been.
    bool Clean(const std::string& what, const std::string& expected, const std::string& problem) {
        return Check(what, problem.empty(), [&] { return std::make_pair(expected, problem); });
    }
    void Info(const std::string& text);
    // Prints the PASS line of every check that never failed.
    void Finish();

private:
    struct TCheck {
        std::string what;
        int times = 0;
        bool failed = false;
    };
    TCheck& Entry(const std::string& what);

    std::string group_;
    TReportSink& sink_;
    uint64_t seed_ = 0;
    std::vector<TCheck> checks_;
    std::unordered_map<std::string, size_t> index_;
};
