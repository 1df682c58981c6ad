#include "host/RunCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/EditorWindow.h"
#include "host/HostObject.h"
#include "host/MessagePump.h"
#include "host/PlugInstance.h"
#include "host/PngWriter.h"
#include "host/ScreenCapture.h"
#include "sdk/Def.h"

namespace {

constexpr double kMostSeconds = 24 * 3600;

struct TRunOptions {
    int32_t tag = 1;
    std::optional<std::string> queryText;  // none: the host's default
    bool noQueryText = false;
    std::vector<THostObject::TMenuEntry> menu;
    bool show = false;
    std::string picture;
    double seconds = 0;
    std::string log;
};

int32_t ParseMenuFlags(const std::string& text) {
    if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return ParseInteger("--menu flags", text, INT32_MIN, INT32_MAX);
    int32_t flags = 0;
    size_t from = 0;
    while (from <= text.size()) {
        size_t comma = std::min(text.find(',', from), text.size());
        std::string name = text.substr(from, comma - from);
        if (name == "disabled")
            flags |= MEF_Disabled;
        else if (name == "checked")
            flags |= MEF_Checked;
        else
            throw TCommandError(ExitUsage, "--menu: unknown flag '" + name +
                                               "' (a number, or disabled and checked with commas)");
        from = comma + 1;
    }
    return flags;
}

// CAPTION[:FLAGS]; a caption that holds a colon needs the FLAGS part.
THostObject::TMenuEntry ParseMenuEntry(const std::string& text) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return {text, 0};
    return {text.substr(0, colon), ParseMenuFlags(text.substr(colon + 1))};
}

TRunOptions ReadOptions(const TArguments& arguments) {
    TRunOptions options;
    options.tag = arguments.Integer("tag", options.tag, INT32_MIN, INT32_MAX);
    if (arguments.Has("query-text") && arguments.Has("no-query-text"))
        throw TCommandError(ExitUsage, "--query-text and --no-query-text exclude each other");
    options.noQueryText = arguments.Has("no-query-text");
    if (arguments.Has("query-text")) options.queryText = arguments.Text("query-text", "");
    for (const std::string& entry : arguments.All("menu"))
        options.menu.push_back(ParseMenuEntry(entry));
    options.picture = arguments.Text("picture", "");
    options.show = arguments.Has("show") || !options.picture.empty();
    options.seconds = arguments.Number("seconds", 0, 0, kMostSeconds);
    options.log = arguments.Text("log", "");
    return options;
}

// Each line goes to stdout as it happens, and to the log file if there is one.
class TTrace {
public:
    explicit TTrace(const std::string& logPath) {
        if (logPath.empty()) return;
        log_.open(logPath, std::ios::trunc);
        if (!log_) throw TCommandError(ExitFailure, "cannot write the log '" + logPath + "'");
    }
    void Line(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (log_.is_open()) log_ << line << '\n' << std::flush;
    }
    // The host's own steps, set apart from the calls it receives.
    void Step(const std::string& step) { Line("# " + step); }

private:
    std::ofstream log_;
};

TWindowHandle HandleOf(HWND window) { return TWindowHandle(reinterpret_cast<uintptr_t>(window)); }

// The editor shown in the host's window; hidden again however the run ends.
class TShownEditor {
public:
    TShownEditor(TKestroPlug* plug, TEditorWindow& window, TTrace& trace)
        : plug_(plug), trace_(trace) {
        trace_.Step("HostCommand CMD_ShowEditor (show)");
        plug_->HostCommand(CMD_ShowEditor, 0, int32_t(HandleOf(window.EditorParent())));
        window.FitTo(Editor());
        window.Show();
    }
    ~TShownEditor() {
        trace_.Step("HostCommand CMD_ShowEditor (hide)");
        plug_->HostCommand(CMD_ShowEditor, 0, 0);
    }
    HWND Editor() const { return reinterpret_cast<HWND>(uintptr_t(plug_->EditorWindow)); }

private:
    TKestroPlug* plug_;
    TTrace& trace_;
};

void WritePicture(HWND frame, const TShownEditor& editor, const std::string& path, TTrace& trace) {
    // Everything painted and on screen before the pixels are read.
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages(0, [] { return false; });
    GdiFlush();
    TPicture picture = CaptureWindowFromScreen(editor.Editor());
    WritePng(path, picture);
    trace.Step("picture " + path + " (" + std::to_string(picture.width) + "x" +
               std::to_string(picture.height) + ")");
}

int Run(const TArguments& arguments) {
    TRunOptions options = ReadOptions(arguments);
    TTrace trace(options.log);
    TPluginModule module(arguments.positional[0]);
    std::optional<TEditorWindow> window;
    if (options.show) window.emplace("kestro-host: " + module.Path());

    THostObject host(window ? HandleOf(window->Frame()) : 0);
    if (options.noQueryText)
        host.QueryText.reset();
    else if (options.queryText)
        host.QueryText = options.queryText;
    host.MenuEntries = options.menu;
    host.OnCall = [&trace](const THostCall& call) { trace.Line(call.ToString()); };

    trace.Step("CreatePlugInstance tag=" + std::to_string(options.tag));
    {
        TPlugInstance plug(module, host.Host(), options.tag);
        std::optional<TShownEditor> editor;
        if (window) editor.emplace(plug.Plug(), *window, trace);
        PumpMessages(options.seconds, [&] { return window && window->CloseRequested(); });
        if (!options.picture.empty()) WritePicture(window->Frame(), *editor, options.picture, trace);
        editor.reset();
        trace.Step("DestroyInstance");
    }
    return ExitOk;
}

}  // namespace

const TCommand& RunCommand() {
    static const TCommand command{
        {"run",
         {"MODULE"},
         "Loads MODULE, makes one instance and prints every call it makes to the host, one line\n"
         "each, as it arrives. Lines starting with '#' are the host's own steps.",
         {
             {"tag", "N", "the host tag of the instance (default 1)"},
             {"query-text", "TEXT", "the answer to HM_QueryText (default \"kestro-host\")"},
             {"no-query-text", "", "answer HM_QueryText with no text (0)"},
             {"menu", "CAPTION[:FLAGS]",
              "a host entry for the parameter menu; FLAGS is a number\n"
              "or disabled,checked; a caption with ':' needs FLAGS",
              true},
             {"show", "", "show the editor in a window of the host's own"},
             {"seconds", "S", "run the message loop for S seconds (default 0)"},
             {"picture", "FILE.png", "write a picture of the editor as shown (implies --show)"},
             {"log", "FILE", "write the lines to FILE as well"},
         }},
        Run};
    return command;
}
