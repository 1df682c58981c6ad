// kestro-host: a substitute host that loads plugin modules, makes instances
// and records what they send it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/CallLog.h"
#include "host/CommandLine.h"
#include "host/InfoCommand.h"
#include "host/RunCommand.h"
#include "host/ShowCommand.h"
#include "host/Utf8.h"
#include "host/validate/ValidateCommand.h"

namespace {

// Turns the command line into one mode's run and an exit code. wmain prepares the process and
// converts the arguments to UTF-8 words; Dispatch finds the mode by the first word, parses the
// rest by that command's spec and runs it. A TCommandError is reported there with its own code,
// while another std::exception out of Dispatch reaches wmain and gives ExitFailure. What no
// handler catches ends in ReportFault, so the filter is set before a mode can load a module.
const char kProgram[] = "kestro-host";

// Dispatch searches this table and ToolHelp lists it in the same order, so a mode must have an
// entry here to be found at all.
const TCommand* const kCommands[] = {&InfoCommand(), &RunCommand(), &ShowCommand(), &ValidateCommand()};

std::string ToolHelp() {
    std::string text = std::string("Usage: ") + kProgram +
                       " MODE ARGUMENTS... [options]\n\n"
                       "Loads a plugin module, makes instances and records every call they make "
                       "to the host.\n\nModes:\n";
    // Two passes are needed, as the column width is known only after the longest head; heads[i]
    // stays in step with kCommands[i].
    std::vector<std::string> heads;
    size_t width = 0;
    for (const TCommand* command : kCommands) {
        std::string head = command->spec.name;
        for (const std::string& argument : command->spec.arguments) head += " " + argument;
        width = std::max(width, head.size());
        heads.push_back(head);
    }
    for (size_t i = 0; i < heads.size(); ++i) {
        const std::string& summary = kCommands[i]->spec.summary;
        // Pads to the widest head plus two: with a width of 14, a head of 10 characters gets 6
        // spaces. A summary without a line break is taken whole, since find then gives npos.
        text += "  " + heads[i] + std::string(width + 2 - heads[i].size(), ' ') +
                summary.substr(0, summary.find('\n')) + "\n";
    }
    return text + "\nExamples:\n  " + kProgram +
           " run KestroPlug.dll --shape triangle --speed 200 --start --seconds 5 --plot plot.png\n  " +
           kProgram + " show KestroPlug.dll\n\nRun '" + kProgram + " MODE --help' for the options of a mode.\n";
}

// A fault anywhere, the plugin included, ends the process with a report
// instead of a debugger or a dialog.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
    const EXCEPTION_RECORD& record = *fault->ExceptionRecord;
    // On the stack: the heap may be what failed.
    char module[MAX_PATH * 4] = "an unknown module";
    wchar_t name[MAX_PATH];
    HMODULE owner = nullptr;
    // The faulting address itself names the module. The reference count is left alone because
    // nothing here would release it.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(record.ExceptionAddress), &owner)) {
        const DWORD length = GetModuleFileNameW(owner, name, MAX_PATH);
        // A length of MAX_PATH means the path was cut short, so the initial text stands. The + 1
        // takes the terminating zero along.
        if (length > 0 && length < MAX_PATH)
            WideCharToMultiByte(CP_UTF8, 0, name, int(length) + 1, module, sizeof module, nullptr, nullptr);
    }
    // Recorded calls and printed output go out first, so that they are not lost with the process
    // and stand before the report.
    TCallLog::FlushAll();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: fatal: exception 0x%08lx at %p in %s\n", kProgram,
                 static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress, module);
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

int Dispatch(const std::vector<std::string>& words) {
    if (words.empty()) {
        std::fputs(ToolHelp().c_str(), stderr);
        return ExitUsage;
    }
    if (words[0] == "--help" || words[0] == "-h") {
        std::fputs(ToolHelp().c_str(), stdout);
        return ExitOk;
    }
    for (const TCommand* command : kCommands) {
        if (command->spec.name != words[0]) continue;
        try {
            // The mode's own word is dropped, so the parser sees just what follows it.
            TArguments arguments =
                ParseArguments(command->spec, std::vector<std::string>(words.begin() + 1, words.end()));
            if (arguments.Has("help")) {
                std::fputs(ModeHelp(kProgram, command->spec).c_str(), stdout);
                return ExitOk;
            }
            return command->run(arguments);
        } catch (const TCommandError& error) {
            // Earlier output must come before the error where both streams share a console or a
            // pipe.
            std::fflush(stdout);
            std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
            if (error.code == ExitUsage)
                std::fprintf(stderr, "Try '%s %s --help'.\n", kProgram, words[0].c_str());
            return error.code;
        }
    }
    std::fprintf(stderr, "%s: unknown mode '%s'\nTry '%s --help'.\n", kProgram, words[0].c_str(),
                 kProgram);
    return ExitUsage;
}

}  // namespace

// The command line in any script, as UTF-8; what the host prints is UTF-8
// too, with lines ended by LF alone, on a console as in a pipe.
int wmain(int argc, wchar_t** argv) {
    SetUnhandledExceptionFilter(ReportFault);
    // A failed load or a fault then gives an error or an exit instead of a system dialog that
    // would hold up an unattended run.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetConsoleOutputCP(CP_UTF8);
    // In text mode the C runtime would write each LF as CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.push_back(Utf8(argv[i]));
    try {
        return Dispatch(words);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return ExitFailure;
    }
}
