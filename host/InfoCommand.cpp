/*
 * Loads a module, makes one instance of it on a THostObject with default answers, and prints what
 * it finds as lines of a padded field name and a value. Run prints the path and version first,
 * then the information record, and last the names it asks the instance for, so a module that fails
 * late has still shown its earlier lines.
 */
#include "host/InfoCommand.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/HostObject.h"
#include "host/VersionResource.h"
#include "host/drive/PlugInstance.h"
#include "sdk/Def.h"
#include "sdk/PlugClass.h"

namespace {

// Enough for any name a plugin gives; the plugin is not told the size.
constexpr size_t kNameBuffer = 1024;
// Names past this many parameters are not asked for.
constexpr int32_t kMostNames = 64;

std::string Text(const char* text) { return text ? "\"" + std::string(text) + "\"" : "<null>"; }

// Adds hexadecimal outside 0 to 9: 9 prints as "9", 10 as "10 (0xa)" and -1 as "-1 (0xffffffff)".
// That longest suffix takes 14 of the 16 bytes with its terminator.
std::string Number(int32_t value) {
    char hex[16];
    std::snprintf(hex, sizeof hex, " (0x%x)", unsigned(value));
    return std::to_string(value) + (value < 0 || value > 9 ? hex : "");
}

std::string QueryName(const TRawPlug& plug, int32_t section, int32_t index) {
    std::vector<char> buffer(kNameBuffer, '\0');
    plug.QueryName(section, index, 0, buffer.data());
    // Ends the reading inside the buffer even if the plugin left no terminator; a plugin that
    // writes nothing gives "".
    buffer.back() = '\0';
    return Text(buffer.data());
}

void Line(const std::string& field, const std::string& value) {
    std::printf("%-16s %s\n", field.c_str(), value.c_str());
}

void PrintRecord(const TKestroPlugInfo& info) {
    Line("PluginName", Text(info.PluginName));
    Line("PluginAbbrev", Text(info.PluginAbbrev));
    Line("ParameterCount", Number(info.ParameterCount));
    Line("Field0", Number(info.Field0));
    Line("Field12", Number(info.Field12));
    Line("Field20", Number(info.Field20));
    Line("Field24", Number(info.Field24));
    int nonZero = 0;
    // Counts bytes, not their sum: 0, 5, 0, 1 adds 2.
    for (uint8_t byte : info.ZeroTail) nonZero += byte != 0;
    Line("ZeroTail", std::to_string(sizeof info.ZeroTail) + " bytes, " +
                         (nonZero ? std::to_string(nonZero) + " not zero" : "all zero"));
}

void PrintVersion(const std::string& path) {
    const std::optional<TVersionResource> version = ReadVersionResource(path);
    if (!version) {
        Line("Version", "none (no version resource)");
        return;
    }
    Line("FileVersion", version->fileVersion);
    Line("ProductVersion", version->productVersion);
    for (const auto& [field, text] : version->texts) Line(field, Text(text.c_str()));
}

int Run(const TArguments& arguments) {
    // Locals go in reverse order, so the instance is destroyed while its host object and module
    // still exist.
    TPluginModule module(arguments.positional[0]);
    THostObject host;
    TPlugInstance plug(module, host.Host(), arguments.Integer("tag", 1, INT32_MIN, INT32_MAX));
    Line("Module", module.Path());
    PrintVersion(module.Path());
    const auto* info = reinterpret_cast<const TKestroPlugInfo*>(uintptr_t(plug->PlugInfo()));
    if (!info) throw TCommandError(ExitFailure, "the instance has no information record");
    PrintRecord(*info);
    Line("DisplayName", QueryName(plug.Plug(), NS_DisplayName, 0));
    // A zero or negative count asks for no names; a count of 100 stops after Param 63.
    for (int32_t i = 0; i < info->ParameterCount && i < kMostNames; ++i)
        Line("Param " + std::to_string(i), QueryName(plug.Plug(), NS_Param, i));
    return ExitOk;
}

}  // namespace

const TCommand& InfoCommand() {
    static const TCommand command{
        {"info",
         {"MODULE"},
         "Loads MODULE, makes one instance and prints its version, information record and names.",
         {{"tag", "N", "the host tag of the instance (default 1)"}}},
        Run};
    return command;
}
