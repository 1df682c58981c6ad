/*
 * Starts a child process with its output and error streams joined in one pipe, and polls that pipe
 * and the process in turn on a single thread. Each pass hands the complete lines to the caller's
 * callback, then waits briefly for the child to end or the deadline to pass. The result tells a
 * child that never started from one that was stopped and one that ended by itself. The two string
 * helpers serve to build the command line for such a run.
 */
#include "host/validate/ProcessIsolation.h"

#include <chrono>
#include <vector>

#include "host/Utf8.h"

namespace {

// Cuts what the child writes into lines, carriage returns dropped.
class TLineSplitter {
public:
    explicit TLineSplitter(const std::function<void(const std::string&)>& onLine) : onLine_(onLine) {}
    void Feed(const char* bytes, DWORD count) {
        for (DWORD i = 0; i < count; ++i) {
            if (bytes[i] == '\n') {
                onLine_(pending_);
                pending_.clear();
            } else if (bytes[i] != '\r') {
                pending_ += bytes[i];
            }
        }
    }
    // Delivers a last line that had no newline; without one pending, no empty line is reported.
    void End() {
        if (!pending_.empty()) onLine_(pending_);
        pending_.clear();
    }

private:
    // Held by reference, so the callback must outlive the splitter.
    const std::function<void(const std::string&)>& onLine_;
    std::string pending_;
};

// Reads what is there without blocking; false once the pipe is closed.
bool Drain(HANDLE pipe, TLineSplitter& lines) {
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available == 0) return true;
        char buffer[4096];
        DWORD got = 0;
        // Asks for no more than the peek reported, since a read on an empty pipe would block and
        // defeat the time-out.
        if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr)) return false;
        lines.Feed(buffer, got);
    }
}

}  // namespace

std::string OwnProgramPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        // A path that does not fit fills the whole buffer, so a length equal to the size means it
        // was cut; the buffer then grows, 260 to 520 and on.
        if (length < path.size()) return Utf8(std::wstring(path.data(), length));
        path.resize(path.size() * 2);
    }
}

// Backslashes count as ordinary unless a quote follows, so C:\x\y passes unchanged, while an empty
// argument becomes a pair of quotes.
std::string QuotedArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

TChildEnd RunIsolated(const std::string& commandLine, double timeoutSeconds,
                      const std::function<void(const std::string& line)>& onLine) {
    TChildEnd end;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        end.startError = "no pipe (error " + std::to_string(GetLastError()) + ")";
        return end;
    }
    // The child inherits every inheritable handle; the read end stays with this process.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION child{};
    std::wstring line = Wide(commandLine);
    end.started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
    // The pipe reports its end only when every write handle is closed, this copy included.
    CloseHandle(writeEnd);
    if (!end.started) {
        end.startError = "cannot start it (error " + std::to_string(GetLastError()) + ")";
        CloseHandle(readEnd);
        return end;
    }
    CloseHandle(child.hThread);

    TLineSplitter lines(onLine);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool open = true;
    for (;;) {
        if (open) open = Drain(readEnd, lines);
        if (WaitForSingleObject(child.hProcess, 20) == WAIT_OBJECT_0) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            end.timedOut = true;
            TerminateProcess(child.hProcess, 1);
            // Termination completes asynchronously; the exit code is final only after this wait.
            WaitForSingleObject(child.hProcess, INFINITE);
            break;
        }
    }
    // What the child wrote just before it ended.
    if (open) Drain(readEnd, lines);
    lines.End();
    GetExitCodeProcess(child.hProcess, &end.exitCode);
    CloseHandle(child.hProcess);
    CloseHandle(readEnd);
    return end;
}
