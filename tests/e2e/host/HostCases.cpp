// kestro-host run as a user runs it, on small modules of its own (a fixture
// plugin, a DLL without the export, one whose start-up fails, one whose
// headers the loader rejects) and on the plugin itself: what it says, the
// code it ends with and the files it writes. None of these needs a display.
#include <windows.h>

#include <stdexcept>

#include "host/Utf8.h"
#include "tests/e2e/host/HostCase.h"

namespace {

// Strings in one source file are initialized from top to bottom, so kOut must stay above kMissing
// and kStates, which are built from it.
const std::string kOut = KESTRO_OUT_DIR;
const std::string kPlug = KESTRO_PLUG_PATH;
const std::string kFixture = KESTRO_FIXTURE_PATH;
const std::string kRefused = KESTRO_REFUSED_PATH;
// Nothing may create this file: the missing-module cases for run, show and validate all rest on
// its absence.
const std::string kMissing = kOut + "/no-such-module.dll";
const std::string kStates = kOut + "/states";

// The result is compared with a whole line of stderr, so the quotes, the colon and the path
// exactly as given on the command line all count.
std::string CannotLoad(const std::string& module, const std::string& why) {
    return "kestro-host: cannot load module '" + module + "': " + why;
}

// Modules that cannot be used, in every mode: a message on stderr, exit
// code 3, nothing run (validate runs no group).
std::vector<THostCase> UnusableModules() {
    const std::string text = KESTRO_TEXT_FILE, noExport = KESTRO_NO_EXPORT_PATH, badFormat = KESTRO_BAD_FORMAT_PATH;
    // Shared by the run and validate cases, which must word the loader's refusal alike. 1114 is
    // the Windows code for a DLL whose initialization routine failed.
    const std::string refused = "the loader refused it: DLL initialization failed (error 1114)";
    return {
        {.name = "missing_module", .args = {"run", kMissing}, .exit = 3,
         .stderrLine = CannotLoad(kMissing, "no such file")},
        {.name = "show_missing_module", .args = {"show", kMissing}, .exit = 3,
         .stderrLine = CannotLoad(kMissing, "no such file")},
        {.name = "text_file", .args = {"info", text}, .exit = 3,
         .stderrLine = CannotLoad(text, "not a Windows module (no MZ header)")},
        {.name = "executable", .args = {"run", KESTRO_HOST_PATH}, .exit = 3,
         .stderrLine = CannotLoad(KESTRO_HOST_PATH, "not a DLL (an executable image)")},
        {.name = "no_export", .args = {"run", noExport}, .exit = 3,
         .stderrLine = CannotLoad(noExport, "it has no export 'CreatePlugInstance'")},
        {.name = "refused", .args = {"run", kRefused}, .exit = 3, .stderrLine = CannotLoad(kRefused, refused)},
        {.name = "bad_format", .args = {"info", badFormat}, .exit = 3,
         .stderrLine =
             CannotLoad(badFormat, "the loader refused it: Bad EXE format for " + badFormat + " (error 193)")},
        {.name = "validate_missing_module", .args = {"validate", kMissing}, .exit = 3,
         .stderrLine = CannotLoad(kMissing, "no such file")},
        {.name = "validate_refused", .args = {"validate", kRefused}, .exit = 3,
         .stderrLine = CannotLoad(kRefused, refused)},
    };
}

// Makes a file of exactly SIZE bytes, replacing an old one. With BYTES null nothing is written and
// only the end of the file is moved, so a huge file costs no buffer; otherwise BYTES must point to
// at least SIZE bytes.
void WriteFileOfSize(const std::string& path, const char* bytes, LONGLONG size) {
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + path);
    DWORD written = 0;
    if (bytes != nullptr) WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr);
    // The 64-bit offset is needed for the two-gigabyte case, whose size does not fit a signed
    // 32-bit number.
    LARGE_INTEGER end{};
    end.QuadPart = size;
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    // Closed before the result is looked at, so the throw below leaves no handle open.
    CloseHandle(file);
    if (!sized) throw std::runtime_error("cannot size " + path);
}

// State files that are not a state: refused by what they are, before the
// module is loaded, and never read whole (a device never ends).
std::vector<THostCase> BadStates() {
    // The message is only the end of the expected line; the loop below puts the option and the
    // quoted path before it.
    struct TBadState {
        const char* name;
        std::string file;
        const char* message;
        std::function<void()> make;
    };
    const std::string empty = kStates + "/empty", five = kStates + "/five", huge = kStates + "/two-gigabytes";
    // Gives back a function that makes the file later, when the case runs. It captures by value
    // because these parameters and locals are gone by then. BYTES is copied as a pointer only, so
    // it must be a string literal or live as long.
    const auto inStates = [](const std::string& path, const char* bytes, LONGLONG size) {
        return [=] {
            // The result is ignored because the folder usually exists already from another case.
            // Each case makes it for itself, so any one of them can run alone or in any order.
            CreateDirectoryW(Wide(kStates).c_str(), nullptr);
            WriteFileOfSize(path, bytes, size);
        };
    };
    // The sizes lie around the valid 4: nothing, one byte too many, and 2147483648, which is 2^31
    // and one more than a signed 32-bit integer holds. The device has no function to make it, and
    // RunAndCheck skips an empty prepare.
    const TBadState states[] = {
        {"empty", empty, "holds 0 bytes, not a state of 4", inStates(empty, nullptr, 0)},
        {"five_bytes", five, "holds 5 bytes, not a state of 4", inStates(five, "12345", 5)},
        {"two_gigabytes", huge, "holds 2147483648 bytes, not a state of 4", inStates(huge, nullptr, 2147483648LL)},
        {"directory", kStates, "is a directory, not a state file", [] { CreateDirectoryW(Wide(kStates).c_str(), nullptr); }},
        {"device", "/dev/zero", "is a device or a pipe, not a state file", nullptr},
    };
    std::vector<THostCase> cases;
    for (const TBadState& s : states)
        cases.push_back({.name = std::string("state_") + s.name, .args = {"run", kFixture, "--load-state", s.file},
                         .exit = 1, .stderrLine = "kestro-host: --load-state: '" + s.file + "' " + s.message,
                         .prepare = s.make});
    // Neither path may exist, and no prepare makes them. The folder case expects the message to
    // name the missing folder as well as the file.
    const std::string unreadable = kOut + "/no-such-state.bin", folder = kOut + "/no-such-folder";
    cases.push_back({.name = "unreadable_state", .args = {"run", kPlug, "--load-state", unreadable}, .exit = 1,
                     .stderrLine = "kestro-host: --load-state: cannot open '" + unreadable + "' for reading"});
    cases.push_back({.name = "state_into_missing_folder", .args = {"run", kPlug, "--save-state", folder + "/state.bin"},
                     .exit = 1,
                     .stderrLine = "kestro-host: --save-state: cannot write '" + folder + "/state.bin': no folder '" +
                                   folder + "'"});
    return cases;
}

// Wrong command lines: a message on stderr, exit code 2.
std::vector<THostCase> BadOptions() {
    // The message leaves out the "kestro-host: " that the loop adds.
    struct TBadOption {
        const char* name;
        const char* message;
        std::vector<std::string> args;  // after 'run MODULE'
    };
    // The range cases step just past a limit: 13101 above 13100, and -1 below 0. The cases
    // no_ticks and ticks_never_end give --start as well, so that the complaint about a missing
    // --start cannot come in place of the one they check.
    const TBadOption options[] = {
        {"unknown_option", "unknown option '--colour' for 'run'", {"--colour", "red"}},
        {"speed_too_high", "--speed: 13101 is out of range (0 to 13100)", {"--speed", "13101"}},
        {"speed_negative", "--speed: -1 is out of range (0 to 13100)", {"--speed", "-1"}},
        {"speed_not_a_number", "--speed: expected an integer, got 'fast'", {"--speed", "fast"}},
        {"bad_shape", "--shape: unknown shape 'circle' (square, ramp or triangle)", {"--shape", "circle"}},
        {"seconds_negative", "--seconds: -1 is out of range (0 to 86400)", {"--seconds", "-1"}},
        {"no_ticks", "--ticks: 0 is out of range (1 to 2147483647)", {"--start", "--ticks", "0"}},
        {"ticks_without_start", "--ticks needs --start", {"--ticks", "10"}},
        {"ticks_never_end", "--ticks at speed 0 never ends: give --seconds as well",
         {"--start", "--speed", "0", "--ticks", "5"}},
        {"bad_set_flags",
         "--set: unknown flag 'loud' (a number, or set, get, hint, control, fullrange and nocontroller with commas)",
         {"--set", "5:set,loud"}},
        {"set_not_a_number", "--set: expected an integer, got 'half'", {"--set", "half"}},
        {"bad_menu_flags", "--menu: unknown flag 'bold' (a number, or disabled and checked with commas)",
         {"--menu", "Learn:bold"}},
        {"speed_twice", "option '--speed' given more than once", {"--speed", "1", "--speed", "2"}},
        {"missing_value", "option '--shape' needs a value (NAME)", {"--shape"}},
        {"plot_not_png", "--plot: 'plot.txt' does not end in .png, the kind of file it writes", {"--plot", "plot.txt"}},
        {"picture_not_png", "--picture: 'editor.bmp' does not end in .png, the kind of file it writes",
         {"--picture", "editor.bmp"}},
    };
    std::vector<THostCase> cases;
    for (const TBadOption& o : options) {
        // Each row is run against the real plugin, so the module itself gives no reason to fail
        // and exit code 2 must come from the options.
        std::vector<std::string> args = {"run", kPlug};
        args.insert(args.end(), o.args.begin(), o.args.end());
        cases.push_back(
            {.name = o.name, .args = args, .exit = 2, .stderrLine = std::string("kestro-host: ") + o.message});
    }
    // These cases stand outside the table because its loop always puts "run" first, and they need
    // another mode.
    cases.push_back({.name = "unknown_mode", .args = {"play", kPlug}, .exit = 2,
                     .stderrLine = "kestro-host: unknown mode 'play'"});
    cases.push_back({.name = "show_picture_not_png", .args = {"show", kPlug, "--picture", "show.jpg"}, .exit = 2,
                     .stderrLine = "kestro-host: --picture: 'show.jpg' does not end in .png, the kind of file it writes"});
    // A CSV by another name is still written, with a word about it.
    const std::string txt = kOut + "/stream.txt";
    // The exit code is left at its default of 0, since this line is a warning and not an error.
    // The fixture is used, and the line must match whole like the errors above.
    cases.push_back({.name = "csv_not_named_csv", .args = {"run", kFixture, "--csv", txt},
                     .stderrLine = "kestro-host: warning: --csv: '" + txt + "' does not end in .csv; it gets the stream as CSV"});
    return cases;
}

// Help, for the tool and for each mode: on stdout, exit code 0, exactly the
// text kept beside the host, which ./kestro prints without building it.
std::vector<THostCase> Help() {
    // Each help text is compared in full, so a change to the program's wording needs the same
    // change in its text file. The file for a mode is named after it: "run" is checked against
    // run.txt.
    const std::string help = KESTRO_HELP_DIR;
    std::vector<THostCase> cases = {{.name = "help", .args = {"--help"}, .stdoutFile = help + "/kestro-host.txt"}};
    for (const char* mode : {"info", "run", "show"})
        cases.push_back({.name = std::string("help_") + mode, .args = {mode, "--help"},
                         .stdoutFile = help + "/" + mode + ".txt"});
    return cases;
}

// What info prints, and what the host answers the fixture, which reports it
// back in its hints; its value comes before its move is reported, so the
// row has no position.
std::vector<THostCase> InfoAndAnswers() {
    // Where a case sets module, RunAndCheck puts that path in place of @MODULE@ in the expected
    // text, so the text holds no build path. A log is named twice, in the arguments and in log:
    // the first makes the host write it, the second has it removed before the run and compared
    // after it. In run_answers --menu is repeated and accepted, whereas --speed given twice is
    // refused above. Its neighbouring raw strings join into one pattern for one line, where 4 menu
    // entries and 1 text query make the 5 messages.
    const std::string expected = KESTRO_EXPECTED_DIR;
    return {
        {.name = "info", .args = {"info", kFixture}, .stdoutFile = expected + "/info.txt", .module = kFixture},
        {.name = "info_of_the_plugin", .args = {"info", kPlug}, .stdoutFile = expected + "/info_kestroplug.txt",
         .module = kPlug},
        {.name = "run_answers",
         .args = {"run", kFixture, "--tag", "7", "--query-text", "hello", "--menu", "Learn", "--menu",
                  "Ratio:1:2:checked,disabled", "--menu", ":2", "--log", kOut + "/run_answers.log"},
         .stdoutHas = {"values +1, controller 500 to 500",
                       R"(host calls +5 HostMessage \(4 HM_ParamMenuEntry, 1 HM_QueryText\), 4 ShowHintText, )"
                       R"(1 NotifyParamChanged, 1 NotifyControllerValue)"},
         .log = kOut + "/run_answers.log", .logFile = expected + "/run_answers.txt"},
        {.name = "run_no_query_text",
         .args = {"run", kFixture, "--tag=-3", "--no-query-text", "--log", kOut + "/run_no_query_text.log"},
         .log = kOut + "/run_no_query_text.log", .logFile = expected + "/run_no_query_text.txt"},
    };
}

// State through files: saved as the 4 bytes of 12345, and those bytes loaded
// into a new instance, which re-applies them as one controller value.
std::vector<THostCase> StateFiles() {
    // 12345 is 0x3039, stored low byte first as 39 30 00 00. The two cases use different files, so
    // loading does not depend on the saving case having run. The size 4 is passed beside the bytes
    // because the literal holds zeros, at which a length count would stop. Get must return 12345
    // while the value told to the host is 12352, so the two numbers are not interchangeable here.
    // Paths go through Literal because these lists hold regular expressions; a stderrLine needs no
    // such care, as RunAndCheck escapes it.
    const std::string saved = kOut + "/state.bin", loaded = kOut + "/state_loaded.bin";
    return {
        {.name = "state_saved", .args = {"run", kPlug, "--set", "12345", "--get", "--save-state", saved},
         .stdoutHas = {R"(set +HandleParam\(0, 12345, 0x11 \(PF_SetValue\|PF_SetControl\)\) = 12345)", "get +12345",
                       "state +saved to " + Literal(saved) + R"( \(4 bytes\))"},
         .bytesFile = saved, .bytes = {0x39, 0x30, 0x00, 0x00}},
        {.name = "state_loaded",
         .args = {"run", kPlug, "--load-state", loaded, "--get", "--log", kOut + "/state_loaded.log"},
         .stdoutHas = {"get +12345", "state +loaded from " + Literal(loaded) + R"( \(4 bytes\))",
                       "values +1, controller 12352 to 12352"},
         .log = kOut + "/state_loaded.log",
         .logHas = {"# PersistState load " + Literal(loaded) + R"( \(4 bytes\))",
                    "NotifyControllerValue tag=1 index=0 value=12352"},
         .prepare = [=] { WriteFileOfSize(loaded, "\x39\x30\x00\x00", 4); }},
    };
}

}  // namespace

// The shared main calls this once, after the path strings above are initialized, and registers the
// cases in the order built here.
THostCaseTable HostCases() {
    THostCaseTable table{"host", {}};
    // A new group must be added to this list, or its cases never become tests. The functions must
    // share one signature for the list to have a single type.
    for (auto group : {UnusableModules, BadStates, BadOptions, Help, InfoAndAnswers, StateFiles}) {
        std::vector<THostCase> cases = group();
        table.cases.insert(table.cases.end(), cases.begin(), cases.end());
    }
    return table;
}
