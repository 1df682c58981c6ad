/*
 * Turns command line words into checked values and builds the help text from the same mode
 * description. ParseArguments sorts the words into positionals and option values, which stay text;
 * Integer and Number convert them when asked, so a malformed number is reported then and not
 * during parsing. Failures leave as TCommandError, with the usage code for bad words or values and
 * the failure code for a file path that cannot be used.
 */
#include "host/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/Utf8.h"

namespace {

[[noreturn]] void Usage(const std::string& message) { throw TCommandError(ExitUsage, message); }

const TOptionSpec* FindOption(const TModeSpec& mode, const std::string& name) {
    for (const TOptionSpec& option : mode.options)
        if (option.name == name) return &option;
    return nullptr;
}

// ParseArguments recognises this object by its address, which is what lets help be given twice, as
// in "-h --help".
const TOptionSpec kHelp{"help", "", "show this help"};

std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += " " + word;
    return out;
}

// "%g" drops trailing zeros, so a limit of 0.5 reads "0.5" and not "0.500000".
std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

// The empty list is static because a reference to it is returned for an option that was not given.
const std::vector<std::string>& TArguments::All(const std::string& option) const {
    static const std::vector<std::string> none;
    auto found = values_.find(option);
    return found == values_.end() ? none : found->second;
}

// The last value wins when an option was repeated.
std::string TArguments::Text(const std::string& option, const std::string& fallback) const {
    const auto& values = All(option);
    return values.empty() ? fallback : values.back();
}

// The fallback is returned as it is, without a check against min and max.
int32_t TArguments::Integer(const std::string& option, int32_t fallback, int64_t min,
                            int64_t max) const {
    return Has(option) ? ParseInteger("--" + option, Text(option, ""), min, max) : fallback;
}

double TArguments::Number(const std::string& option, double fallback, double min,
                          double max) const {
    return Has(option) ? ParseNumber("--" + option, Text(option, ""), min, max) : fallback;
}

TArguments ParseArguments(const TModeSpec& mode, const std::vector<std::string>& words) {
    TArguments parsed;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is a positional argument. "-5" counts as an option and is refused below, so a
        // negative number can't be positional.
        bool isOption = word.size() > 1 && word[0] == '-';
        if (!isOption) {
            parsed.positional.push_back(word);
            continue;
        }
        if (word == "-h") {
            parsed.values_["help"].push_back("");
            continue;
        }
        if (word.size() < 3 || word[1] != '-')
            Usage("unknown option '" + word + "' for '" + mode.name + "'");
        size_t equals = word.find('=');
        // The first '=' splits the word: in "--log=a=b" it sits at index 5, so the name is the 3
        // characters from index 2 and the value is "a=b".
        std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const TOptionSpec* option = name == "help" ? &kHelp : FindOption(mode, name);
        if (!option) Usage("unknown option '--" + name + "' for '" + mode.name + "'");
        std::string value;
        if (option->valueName.empty()) {
            if (equals != std::string::npos) Usage("option '--" + name + "' takes no value");
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken even when it starts with a dash, so "--offset -5" yields
            // "-5"; the increment keeps it from being parsed again.
            value = words[++i];
        } else {
            Usage("option '--" + name + "' needs a value (" + option->valueName + ")");
        }
        auto& values = parsed.values_[name];
        if (!values.empty() && !option->repeatable && option != &kHelp)
            Usage("option '--" + name + "' given more than once");
        // A flag stores an empty string, which is enough for Has to find it.
        values.push_back(value);
    }
    // Asking for help lifts the argument count check, but a bad option has already thrown by now.
    if (!parsed.Has("help") && parsed.positional.size() != mode.arguments.size())
        Usage("'" + mode.name + "' takes" +
              (mode.arguments.empty() ? std::string(" no arguments") : Join(mode.arguments)) +
              ", got " + std::to_string(parsed.positional.size()) + " argument(s)");
    return parsed;
}

std::string ModeHelp(const std::string& program, const TModeSpec& mode) {
    std::string text = "Usage: " + program + " " + mode.name + Join(mode.arguments) +
                       (mode.options.empty() ? "" : " [options]") + "\n\n" + mode.summary +
                       "\n\nOptions:\n";
    std::vector<const TOptionSpec*> options;
    for (const TOptionSpec& option : mode.options)
        if (!option.hidden) options.push_back(&option);
    options.push_back(&kHelp);
    size_t width = 0;
    auto left = [](const TOptionSpec& o) {
        return "--" + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    };
    for (const TOptionSpec* option : options) width = std::max(width, left(*option).size());
    // Help text starts after 2 spaces, the padded head and 2 more. With "--seconds N" as the
    // longest head, width is 11 and continuation lines are indented by 15.
    std::string indent(width + 4, ' ');
    for (const TOptionSpec* option : options) {
        std::string head = left(*option);
        std::string help = option->help + (option->repeatable ? " (repeatable)" : "");
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, indent);
        text += "  " + head + std::string(width - head.size() + 2, ' ') + help + "\n";
    }
    return text;
}

// Base 0 accepts prefixes: "0x10" is 16 and "010" is 8. The range is checked in 64 bits before the
// cast, so min and max must themselves fit int32_t for the result to keep its value.
int32_t ParseInteger(const std::string& what, const std::string& text, int64_t min, int64_t max) {
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would fail a good
    // number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        Usage(what + ": expected an integer, got '" + text + "'");
    if (value < min || value > max)
        Usage(what + ": " + text + " is out of range (" + std::to_string(min) + " to " +
              std::to_string(max) + ")");
    return int32_t(value);
}

namespace {

// "a, b and c"
std::string WordList(const TFlagWords& words) {
    std::string list;
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i].first;
    return list;
}

}  // namespace

// A leading digit or '-' selects the number form, so a flag word must not start with either. The
// range applies to that form alone; words are combined with OR, and repeating one changes nothing.
int32_t ParseFlagWords(const std::string& option, const std::string& text, const TFlagWords& words,
                       int64_t min, int64_t max) {
    if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return ParseInteger(option + " flags", text, min, max);
    int32_t flags = 0;
    size_t from = 0;
    // With "a,b" the commas are taken at 1 and 3, and from = 4 ends the loop. The "<=" gives empty
    // text, or the end of "a,", one more pass with an empty word, which is refused unless the list
    // has it.
    while (from <= text.size()) {
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::string word = text.substr(from, comma - from);
        const auto found = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.first == word; });
        if (found == words.end())
            throw TCommandError(ExitUsage, option + ": unknown flag '" + word + "' (a number, or " +
                                               WordList(words) + " with commas)");
        flags |= found->second;
        from = comma + 1;
    }
    return flags;
}

double ParseNumber(const std::string& what, const std::string& text, double min, double max) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Infinity, NaN and overflow such as "1e999" stop here; NaN would slip through the range
    // check, as both comparisons are false for it.
    if (text.empty() || *end != '\0' || !std::isfinite(value))
        Usage(what + ": expected a number, got '" + text + "'");
    if (value < min || value > max)
        Usage(what + ": " + text + " is out of range (" + Decimal(min) + " to " + Decimal(max) +
              ")");
    return value;
}

// Only the path's side is lowercased, so the extension passed in must be lowercase and include its
// dot. A file named just ".png" has no extension and gives false.
bool HasExtension(const std::string& path, const std::string& extension) {
    std::string found = Utf8FromPath(PathFromUtf8(path).extension());
    std::transform(found.begin(), found.end(), found.begin(), [](unsigned char c) { return std::tolower(c); });
    return found == extension;
}

void RequireExtension(const std::string& option, const std::string& path, const std::string& extension) {
    if (!HasExtension(path, extension))
        Usage(option + ": '" + path + "' does not end in " + extension + ", the kind of file it writes");
}

// A bare file name has an empty parent path and is accepted, meaning the current folder. The
// error_code overloads make a failed lookup count as "not a folder" rather than throw a filesystem
// exception.
void RequireFolderOf(const std::string& option, const std::string& path) {
    const std::filesystem::path folder = PathFromUtf8(path).parent_path();
    std::error_code error;
    if (path.empty() || std::filesystem::is_directory(PathFromUtf8(path), error))
        throw TCommandError(ExitFailure, option + ": '" + path + "' is not a file name");
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        throw TCommandError(ExitFailure,
                            option + ": cannot write '" + path + "': no folder '" + Utf8FromPath(folder) + "'");
}
