#include "host/SessionOptions.h"

#include <cstdio>
#include <string>

#include "sdk/Def.h"

namespace {

// The bounds span the whole int32_t range, so a numeric FLAGS may carry bits that neither word
// names.
int32_t ParseMenuFlags(const std::string& text) {
    return ParseFlagWords("--menu", text, {{"disabled", MEF_Disabled}, {"checked", MEF_Checked}}, INT32_MIN,
                          INT32_MAX);
}

// CAPTION[:FLAGS]; a caption that holds a colon needs the FLAGS part.
THostObject::TMenuEntry ParseMenuEntry(const std::string& text) {
    // Splits at the last colon, so earlier ones stay in the caption: "Mix: wet:checked" gives the
    // caption "Mix: wet" and the flags "checked". Without FLAGS, "Mix: wet" would send " wet" to
    // the flag parser.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return {text, 0};
    return {text.substr(0, colon), ParseMenuFlags(text.substr(colon + 1))};
}

}  // namespace

std::vector<TOptionSpec> HostOptionSpecs() {
    return {
        {"tag", "N", "the host tag of the instance (default 1)"},
        {"query-text", "TEXT", "the answer to HM_QueryText (default \"kestro-host\")"},
        {"no-query-text", "", "answer HM_QueryText with no text (0)"},
        {"menu", "CAPTION[:FLAGS]",
         "a host entry for the parameter menu; FLAGS is a number\n"
         "or disabled,checked; a caption with ':' needs FLAGS",
         true},
        {"log", "FILE", "write every host call, and the host's own steps as\n"
                        "lines starting with '#', to FILE ('-': stdout)"},
    };
}

// Any int32_t will do as a tag, zero and negative numbers included.
int32_t HostTag(const TArguments& arguments) { return arguments.Integer("tag", 1, INT32_MIN, INT32_MAX); }

// With neither text option given, QueryText keeps the value the host object already had. Resetting
// it means no answer at all, which is not the same as an empty text.
void SetHostAnswers(const TArguments& arguments, THostObject& host) {
    if (arguments.Has("query-text") && arguments.Has("no-query-text"))
        throw TCommandError(ExitUsage, "--query-text and --no-query-text exclude each other");
    if (arguments.Has("no-query-text"))
        host.QueryText.reset();
    else if (arguments.Has("query-text"))
        host.QueryText = arguments.Text("query-text", "");
    // Cleared first, so a second call replaces the entries instead of adding to them.
    host.MenuEntries.clear();
    for (const std::string& entry : arguments.All("menu")) host.MenuEntries.push_back(ParseMenuEntry(entry));
}

namespace {

TShape ParseShape(const std::string& text) {
    std::optional<TShape> shape = ShapeNamed(text);
    if (!shape)
        throw TCommandError(ExitUsage, "--shape: unknown shape '" + text + "' (square, ramp or triangle)");
    return *shape;
}

}  // namespace

// Both tests ask whether a value was given, not whether it is nonzero, so a speed of 0 is still
// set. Each step is logged before it is driven, which puts its line ahead of the host calls it
// causes. Pressing start is left out even when the start member is true.
void TEditorActions::Prepare(TEditorDriver& driver, TCallLog& log) const {
    if (speed) {
        log.Step("speed " + std::to_string(*speed) + " on the speed bar");
        driver.SetSpeed(*speed);
    }
    if (shape) {
        log.Step(std::string("shape ") + ShapeName(*shape) + " selected");
        driver.SelectShape(*shape);
    }
}

// "start" must stay the last row, because RunOptionSpecs extends the help of whatever row is at
// the back. The speed limits in the help come from the constants ReadEditorActions checks against,
// so the two cannot drift apart.
std::vector<TOptionSpec> EditorActionSpecs() {
    return {
        {"shape", "NAME", "select square, ramp or triangle in the editor, as a user\n"
                          "does: pointer over the picture, press and release"},
        {"speed", "N", "set the speed bar to N (" + std::to_string(lfo_editor::kSlowest) + " to " +
                           std::to_string(lfo_editor::kFastest) + ") as a user does: drag\n"
                           "its thumb, then click its arrows for the last steps"},
        {"start", "", "press the editor's start button"},
    };
}

TEditorActions ReadEditorActions(const TArguments& arguments) {
    TEditorActions actions;
    // The Has tests keep an absent option as an empty optional, which Any and Prepare rely on; the
    // fallback values passed here never reach the result.
    if (arguments.Has("shape")) actions.shape = ParseShape(arguments.Text("shape", ""));
    if (arguments.Has("speed"))
        actions.speed = arguments.Integer("speed", 0, lfo_editor::kSlowest, lfo_editor::kFastest);
    actions.start = arguments.Has("start");
    return actions;
}

namespace {

// The upper bound for --seconds: 86400, one day.
constexpr double kMostSeconds = 24 * 3600;

struct TFlagName {
    const char* word;   // on the command line
    const char* name;   // in the interface
    int32_t flag;
};

// One table serves both directions: ParseParamFlags reads the words, ParamFlagsText prints the
// names. A new row reaches both, and the row order is the order of the printed names.
constexpr TFlagName kParamFlags[] = {
    {"set", "PF_SetValue", PF_SetValue},
    {"get", "PF_GetValue", PF_GetValue},
    {"hint", "PF_ShowHint", PF_ShowHint},
    {"control", "PF_SetControl", PF_SetControl},
    {"fullrange", "PF_FromFullRange", PF_FromFullRange},
    {"nocontroller", "PF_NoControllerOut", PF_NoControllerOut},
};

// The upper bound is the unsigned maximum, so a mask with the top bit set can be written as a
// positive number; 4294967295 ends up as -1, the same 32 bits.
int32_t ParseParamFlags(const std::string& text) {
    TFlagWords words;
    for (const TFlagName& f : kParamFlags) words.emplace_back(f.word, f.flag);
    return ParseFlagWords("--set", text, words, INT32_MIN, UINT32_MAX);
}

// VALUE[:FLAGS]; without FLAGS a host's plain set: store, send, move the control.
TParamRequest ParseParamRequest(const std::string& text) {
    // The first colon is enough here, as VALUE is a number and cannot hold one. "100:get" gives
    // the value 100 and the flags PF_GetValue; with no colon, substr takes the whole text.
    size_t colon = text.find(':');
    TParamRequest request;
    request.value = ParseInteger("--set", text.substr(0, colon), INT32_MIN, INT32_MAX);
    request.flags = colon == std::string::npos ? PF_SetValue | PF_SetControl
                                               : ParseParamFlags(text.substr(colon + 1));
    return request;
}

// Works on the converted options, so it must run after all of them are read.
void CheckCombination(const TRunOptions& options, const TArguments& arguments) {
    if (options.ticks && !options.editor.start) throw TCommandError(ExitUsage, "--ticks needs --start");
    // An empty optional compares unequal to any number, so a run without --speed passes this test.
    if (options.ticks && options.editor.speed == lfo_editor::kSlowest && !arguments.Has("seconds"))
        throw TCommandError(ExitUsage, "--ticks at speed 0 never ends: give --seconds as well");
}

}  // namespace

std::string ParamFlagsText(int32_t flags) {
    char hex[16];
    // The cast prints the bit pattern instead of a sign: -1 becomes 0xffffffff. Ten characters and
    // the terminator fit the buffer.
    std::snprintf(hex, sizeof hex, "0x%x", unsigned(flags));
    std::string names;
    int32_t known = 0;
    for (const TFlagName& f : kParamFlags) {
        if (!(flags & f.flag)) continue;
        names += (names.empty() ? "" : "|") + std::string(f.name);
        known |= f.flag;
    }
    // Bits that no row accounts for are reported together, so the text never hides them. With
    // flags 0 no name is found and the result is just "0x0".
    if (flags & ~known) names += (names.empty() ? "" : "|") + std::string("other bits");
    return std::string(hex) + (names.empty() ? "" : " (" + names + ")");
}

TRunOptions ReadRunOptions(const TArguments& arguments) {
    TRunOptions options;
    options.editor = ReadEditorActions(arguments);
    options.seconds = arguments.Number("seconds", 0, 0, kMostSeconds);
    if (arguments.Has("ticks")) options.ticks = arguments.Integer("ticks", 0, 1, INT32_MAX);
    for (const std::string& request : arguments.All("set")) options.sets.push_back(ParseParamRequest(request));
    options.get = arguments.Has("get");
    options.loadState = arguments.Text("load-state", "");
    options.saveState = arguments.Text("save-state", "");
    options.csv = arguments.Text("csv", "");
    options.plot = arguments.Text("plot", "");
    options.picture = arguments.Text("picture", "");
    options.show = arguments.Has("show");
    CheckCombination(options, arguments);
    for (const auto& [option, path] : {std::pair{"--save-state", options.saveState},
                                       {"--csv", options.csv},
                                       {"--plot", options.plot},
                                       {"--picture", options.picture}})
        if (!path.empty()) RequireFolderOf(option, path);
    for (const auto& [option, path] : {std::pair{"--plot", options.plot}, {"--picture", options.picture}})
        if (!path.empty()) RequireExtension(option, path, ".png");
    if (!options.csv.empty() && !HasExtension(options.csv, ".csv"))
        std::fprintf(stderr, "kestro-host: warning: --csv: '%s' does not end in .csv; it gets the stream as CSV\n",
                     options.csv.c_str());
    return options;
}

std::vector<TOptionSpec> RunOptionSpecs() {
    std::vector<TOptionSpec> options = EditorActionSpecs();
    options.back().help += "; stop it at the end";
    std::vector<TOptionSpec> own = {
        {"show", "", "show the editor in a window of the host's own"},
        {"seconds", "S", "let the session run S seconds (default 0)"},
        {"ticks", "N", "with --start: end the run after N moves the plugin reports\n"
                       "(NotifyParamChanged); --seconds still ends it sooner"},
        {"set", "VALUE[:FLAGS]",
         "HandleParam(0, VALUE, FLAGS) before the start; FLAGS a number\n"
         "or set,get,hint,control,fullrange,nocontroller (default\n"
         "set,control: store, send and move the control)",
         true},
        {"get", "", "HandleParam(0, 0, PF_GetValue) at the end; print the value"},
        {"load-state", "FILE", "restore the instance from FILE (PersistState) first;\n"
                              "a state is the 4 bytes --save-state writes"},
        {"save-state", "FILE", "save the instance into FILE (PersistState) at the end"},
        {"csv", "FILE", "write the controller stream: time_ms (from the start),\n"
                        "controller_value, position, hint; one row per value"},
        {"plot", "FILE.png", "write a plot of the controller stream"},
        {"picture", "FILE.png", "write a picture of the editor as shown, taken at the end\n"
                                "of the run (implies --show)"},
    };
    options.insert(options.end(), own.begin(), own.end());
    for (TOptionSpec& option : HostOptionSpecs()) options.push_back(option);
    return options;
}
