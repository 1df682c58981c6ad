/*
 * Starts a program with its output sent to two files, waits for it within a limit and reads the
 * files back. RunProgram builds the command line, RunToEnd owns the child and its handles, and the
 * readers come after it has returned. Failures to open, start, finish or read are thrown as
 * runtime_error.
 */
#include "tests/e2e/host/HostRun.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/Utf8.h"
#include "host/validate/ProcessIsolation.h"

namespace {

class THandle {
public:
    explicit THandle(HANDLE h) : h_(h) {}
    ~THandle() {
        // Both values mean no handle: CreateFileW fails with INVALID_HANDLE_VALUE, while other
        // calls use null.
        if (h_ != INVALID_HANDLE_VALUE && h_ != nullptr) CloseHandle(h_);
    }
    // A copy would close the same handle a second time.
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
    // TRUE marks the handle as inheritable; without it the child could not use it, even though
    // CreateProcessW is told to pass handles on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE h = CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    return h;
}

// The child's exit code, once it has ended; its output goes to the two files.
unsigned long RunToEnd(std::string commandLine, const std::string& outPath, const std::string& errPath,
                       int limitSeconds) {
    // Reading from NUL ends at once, so a child that reads its input does not wait for a keyboard.
    THandle in(Inheritable("NUL", GENERIC_READ, OPEN_EXISTING));
    THandle out(Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS));
    THandle err(Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION child{};
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    std::wstring line = Wide(commandLine);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        throw std::runtime_error("cannot start " + commandLine + " (error " + std::to_string(GetLastError()) + ")");
    THandle process(child.hProcess), thread(child.hThread);
    if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(limitSeconds) * 1000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
        // TerminateProcess only asks for the end; this wait makes sure the child is gone before
        // the throw.
        WaitForSingleObject(child.hProcess, INFINITE);
        throw std::runtime_error(commandLine + " did not end within " + std::to_string(limitSeconds) + " s");
    }
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    return code;
}

}  // namespace

std::string ReadBytes(const std::string& path) {
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    // An empty file sets the stream's fail bit here, but str() still gives the empty string.
    text << file.rdbuf();
    return text.str();
}

std::string ReadText(const std::string& path) {
    std::string s = ReadBytes(path);
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

THostRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& output,
                    int limitSeconds) {
    std::string commandLine = QuotedArgument(program);
    for (const std::string& arg : args) commandLine += " " + QuotedArgument(arg);
    THostRun run;
    run.exitCode = RunToEnd(commandLine, output + ".stdout", output + ".stderr", limitSeconds);
    // Read raw first, because ReadText drops the carriage returns to be counted.
    const std::string out = ReadBytes(output + ".stdout");
    run.carriageReturns = std::count(out.begin(), out.end(), '\r');
    run.out = ReadText(output + ".stdout");
    run.err = ReadText(output + ".stderr");
    return run;
}
