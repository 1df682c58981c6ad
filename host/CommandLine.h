// The host's command line: `kestro-host MODE ARGUMENTS... [--option [VALUE]]...`.
// Each mode declares its arguments and options; parsing and help follow from that.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

enum ExitCode : int {
    ExitOk = 0,
    ExitFailure = 1,    // the command could not be carried out
    ExitUsage = 2,      // the command line is wrong
    ExitBadModule = 3,  // the module is missing, invalid or lacks the export
};

// A failure that ends the command with a message on stderr and an exit code.
struct TCommandError : std::runtime_error {
    TCommandError(ExitCode code, const std::string& message)
        : std::runtime_error(message), code(code) {}
    ExitCode code;
};

struct TOptionSpec {
    std::string name;       // without the leading dashes
    std::string valueName;  // empty for a flag
    std::string help;
    bool repeatable = false;
    bool hidden = false;  // accepted, but not listed in the help
};

struct TModeSpec {
    std::string name;
    std::vector<std::string> arguments;  // names of the positional arguments, all required
    std::string summary;
    std::vector<TOptionSpec> options;
};

class TArguments {
public:
    std::vector<std::string> positional;

    bool Has(const std::string& option) const { return values_.count(option) > 0; }
    // Every value of a repeatable option, in order.
    const std::vector<std::string>& All(const std::string& option) const;
    std::string Text(const std::string& option, const std::string& fallback) const;
    int32_t Integer(const std::string& option, int32_t fallback, int64_t min, int64_t max) const;
    double Number(const std::string& option, double fallback, double min, double max) const;

private:
    friend TArguments ParseArguments(const TModeSpec&, const std::vector<std::string>&);
    std::map<std::string, std::vector<std::string>> values_;
};

// Throws TCommandError(ExitUsage) on an unknown option, a missing value, a
// repeated option or a wrong argument count. "--help" is an option of every
// mode; the caller checks for it before anything else.
TArguments ParseArguments(const TModeSpec& mode, const std::vector<std::string>& words);

std::string ModeHelp(const std::string& program, const TModeSpec& mode);

// A mode of the tool: what it accepts and what carries it out (an exit code).
struct TCommand {
    TModeSpec spec;
    int (*run)(const TArguments& arguments);
};

// Whole-text number parsing, for option values and the like; throws
// TCommandError(ExitUsage) naming what was being parsed.
int32_t ParseInteger(const std::string& what, const std::string& text, int64_t min, int64_t max);
double ParseNumber(const std::string& what, const std::string& text, double min, double max);
// Flag words and the bits each stands for, in the order the help names them.
using TFlagWords = std::vector<std::pair<std::string, int32_t>>;
// A number (min..max), or words of the list joined by commas; throws
// TCommandError(ExitUsage) naming the option and the words it knows.
int32_t ParseFlagWords(const std::string& option, const std::string& text, const TFlagWords& words,
                       int64_t min, int64_t max);

// A file the command is to write: its folder must exist. Throws
// TCommandError(ExitFailure) naming the option.
void RequireFolderOf(const std::string& option, const std::string& path);
// Whether PATH ends in EXTENSION (".png"), in any case. RequireExtension
// throws TCommandError(ExitUsage) naming the option when it does not: a
// file is never written under a name that says it is something else.
bool HasExtension(const std::string& path, const std::string& extension);
void RequireExtension(const std::string& option, const std::string& path, const std::string& extension);
