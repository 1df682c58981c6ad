/*
 * Runs one case of a host program and compares what it leaves behind with what the case names.
 * RunAndCheck removes old outputs, lets the case prepare its inputs, starts the program through
 * RunProgram, then hands the log, pictures, CSV and bytes to a helper each. An ASSERT that fails
 * ends only the helper it stands in, so the checks after that helper still run. The CSV is
 * compared with a stream computed here from the oracle's generator.
 */
#include "tests/e2e/host/HostCase.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "oracle/ExpectedCalls.h"
#include "oracle/Generator.h"
#include "host/Utf8.h"
#include "tests/e2e/host/HostRun.h"

namespace {

// A line end closes a line and starts no new one: "a\n\nb\n" gives "a", "" and "b", and an empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

::testing::AssertionResult HasLineMatching(const char* what, const std::string& text, const std::string& pattern) {
    // regex_match must take in the whole line, so a pattern for part of a line does not pass here.
    const std::regex re(pattern);
    for (const std::string& line : Lines(text))
        if (std::regex_match(line, re)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " has no line matching: " << pattern;
}

::testing::AssertionResult HasNoLineContaining(const std::string& text, const std::string& pattern) {
    // regex_search accepts a hit anywhere in the line, so a short pattern forbids more than a long
    // one.
    const std::regex re(pattern);
    for (const std::string& line : Lines(text))
        if (std::regex_search(line, re)) return ::testing::AssertionFailure() << "a line that must not come: " << line;
    return ::testing::AssertionSuccess();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that holds FROM is not
    // replaced again. FROM must not be empty: it would be found at every position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void CheckImage(const TImageCheck& image) {
    ASSERT_TRUE(Exists(image.file)) << "no picture " << image.file;
    const TPicture picture = ReadPng(image.file);
    // The size is settled before any pixel is read, because PixelOf does not check its
    // coordinates; those in the table must lie inside this width and height.
    ASSERT_EQ(picture.width, image.width) << image.file;
    ASSERT_EQ(picture.height, image.height) << image.file;
    for (const TPixelCheck& p : image.pixels) {
        const TRgb seen = PixelOf(picture, p.x, p.y);
        EXPECT_TRUE(seen == p.colour) << image.file << " at " << p.x << "," << p.y << ": saw " << seen.r << ","
                                      << seen.g << "," << seen.b << ", expected " << p.colour.r << ","
                                      << p.colour.g << "," << p.colour.b;
    }
}

// The positions a new instance reports, one a move.
std::vector<int32_t> ExpectedPositions(const TStreamCheck& stream) {
    oracle::TGenerator wave{stream.shape, oracle::kBarStart, stream.speed};
    std::vector<int32_t> moves;
    // A stream that never moves must not loop for ever.
    const int mostTicks = stream.rows * 200 + 100000;
    // A tick may give no move or several, so ticks and moves are counted apart. For 10 rows the
    // limit is 102000 ticks.
    for (int tick = 0; tick < mostTicks && static_cast<int>(moves.size()) < stream.rows; ++tick)
        for (int32_t p : wave.Tick()) moves.push_back(p);
    // The last tick can overshoot the wanted count. The min keeps resize from filling a short
    // stream with zeros, so the caller sees that it is short.
    moves.resize(std::min<size_t>(moves.size(), stream.rows));
    return moves;
}

void CheckStream(const TStreamCheck& stream) {
    ASSERT_TRUE(Exists(stream.csv)) << "no CSV " << stream.csv;
    std::vector<std::string> rows = Lines(ReadText(stream.csv));
    ASSERT_FALSE(rows.empty()) << stream.csv << " is empty";
    EXPECT_EQ(rows.front(), "time_ms,controller_value,position,hint");
    // Without the header, row i stands beside move i of the model.
    rows.erase(rows.begin());
    // A wrong row count is reported without stopping, so the rows that are there still get
    // compared, up to the shorter of the two lists.
    EXPECT_EQ(static_cast<int>(rows.size()), stream.rows) << "rows of " << stream.csv;
    const std::vector<int32_t> positions = ExpectedPositions(stream);
    ASSERT_EQ(static_cast<int>(positions.size()), stream.rows) << "the model's stream is short";
    const std::regex row(R"row(([0-9]+)\.([0-9]{3}),([0-9]+),([0-9]+),"([0-9]+%)")row");
    long long lastTime = 0;
    for (size_t i = 0; i < rows.size() && i < positions.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(rows[i], m, row)) << "row " << i << " is malformed: " << rows[i];
        const int32_t p = positions[i];
        const std::string seen = m.str(3) + "," + m.str(4) + "," + m.str(5);
        const std::string expected =
            std::to_string(oracle::ControllerValue(p)) + "," + std::to_string(p) + "," + oracle::Percent(p);
        ASSERT_EQ(seen, expected) << "row " << i << " at speed " << stream.speed;
        // The whole part and the three decimals are joined into one integer, "12.345" becoming
        // 12345, so times compare without rounding. Equal times in a row are allowed.
        const long long time = std::stoll(m.str(1) + m.str(2));
        ASSERT_GE(time, lastTime) << "row " << i << ": time goes back: " << rows[i];
        lastTime = time;
    }
}

void CheckBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(Exists(file)) << "no file " << file;
    // Read raw, since a byte 0x0D in the data must count and ReadText would drop it.
    const std::string read = ReadBytes(file);
    const std::vector<uint8_t> seen(read.begin(), read.end());
    EXPECT_EQ(seen, bytes) << file;
}

void CheckLog(const THostCase& c) {
    ASSERT_TRUE(Exists(c.log)) << "no log " << c.log;
    const std::string log = ReadText(c.log);
    if (!c.logFile.empty()) {
        EXPECT_EQ(log, ReadText(c.logFile)) << "the log " << c.log << " against " << c.logFile;
    }
    for (const std::string& pattern : c.logHas) EXPECT_TRUE(HasLineMatching("the log", log, pattern));
}

// What the run is checked by is gone before it starts, so no earlier run's
// files can pass for its own.
void RemoveWhatItWrites(const THostCase& c) {
    for (const TImageCheck& image : c.images) DeleteFileW(Wide(image.file).c_str());
    if (c.stream) DeleteFileW(Wide(c.stream->csv).c_str());
    if (!c.log.empty()) DeleteFileW(Wide(c.log).c_str());
    if (!c.bytesFile.empty()) DeleteFileW(Wide(c.bytesFile).c_str());
}

}  // namespace

std::string Literal(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    // "$&" stands for the matched character, so "a.b" becomes "a\.b" and each backslash of a path
    // is doubled.
    return std::regex_replace(text, special, R"(\$&)");
}

void RunAndCheck(const THostCase& c) {
    // Removal comes before prepare, or it could delete a file that prepare has just made.
    RemoveWhatItWrites(c);
    if (c.prepare) c.prepare();
    // The case's name is also the path stem of the two output files, so names must differ within a
    // program.
    const THostRun run = RunProgram(c.host, c.args, c.name, c.limitSeconds);
    EXPECT_EQ(run.exitCode, c.exit) << "exit code";
    // A pipe gets lines ended as on the system that reads them.
    EXPECT_EQ(run.carriageReturns, 0) << "carriage returns in stdout";
    if (!c.stderrLine.empty()) {
        EXPECT_TRUE(HasLineMatching("stderr", run.err, Literal(c.stderrLine)));
    }
    if (!c.stdoutFile.empty()) {
        const std::string expected =
            Replaced(Replaced(ReadText(c.stdoutFile), "@MODULE@", c.module), "@VERSION@", KESTRO_VERSION);
        EXPECT_EQ(run.out, expected) << "stdout against " << c.stdoutFile;
    }
    for (const std::string& pattern : c.stdoutHas) EXPECT_TRUE(HasLineMatching("stdout", run.out, pattern));
    for (const std::string& pattern : c.stdoutLacks) EXPECT_TRUE(HasNoLineContaining(run.out, pattern));
    if (!c.log.empty()) CheckLog(c);
    for (const TImageCheck& image : c.images) CheckImage(image);
    if (c.stream) CheckStream(*c.stream);
    if (!c.bytesFile.empty()) CheckBytes(c.bytesFile, c.bytes);
    // Failures inside the helpers count here too, and both streams are then printed to show what
    // the program said.
    if (::testing::Test::HasFailure()) std::printf("--- stdout:\n%s--- stderr:\n%s", run.out.c_str(), run.err.c_str());
}
