/*
 * Describes the shared options for the command line and carries their values into a THostObject.
 * SetHostAnswers has to run before the plugin asks for its answers, as it changes QueryText and
 * MenuEntries in place.
 */
#include "host/HostOptions.h"


#include "sdk/Def.h"

namespace {

int32_t ParseMenuFlags(const std::string& text) {
    return ParseFlagWords("--menu", text, {{"disabled", MEF_Disabled}, {"checked", MEF_Checked}}, INT32_MIN,
                          INT32_MAX);
}

// CAPTION[:FLAGS]; a caption that holds a colon needs the FLAGS part.
THostObject::TMenuEntry ParseMenuEntry(const std::string& text) {
    // Splits at the last colon: "A:B:checked" gives the caption "A:B" with MEF_Checked, while
    // "A:B" would take B for the flags.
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

int32_t HostTag(const TArguments& arguments) { return arguments.Integer("tag", 1, INT32_MIN, INT32_MAX); }

void SetHostAnswers(const TArguments& arguments, THostObject& host) {
    // Thrown before the host is touched.
    if (arguments.Has("query-text") && arguments.Has("no-query-text"))
        throw TCommandError(ExitUsage, "--query-text and --no-query-text exclude each other");
    // With neither option, QueryText keeps the value the host already had.
    if (arguments.Has("no-query-text"))
        host.QueryText.reset();
    else if (arguments.Has("query-text"))
        host.QueryText = arguments.Text("query-text", "");
    // The list is replaced, not extended, so the first --menu entry gets number 0 even on a host
    // that had entries.
    host.MenuEntries.clear();
    for (const std::string& entry : arguments.All("menu")) host.MenuEntries.push_back(ParseMenuEntry(entry));
}
