#include "host/ShowCommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "host/CallLog.h"
#include "host/EditorDriver.h"
#include "host/EditorWindow.h"
#include "host/HostObject.h"
#include "host/SessionOptions.h"
#include "host/PngWriter.h"
#include "host/ScopeView.h"
#include "host/ScreenCapture.h"
#include "host/ShownEditor.h"
#include "host/drive/HostClock.h"
#include "host/drive/MessagePump.h"
#include "host/drive/PlugInstance.h"

namespace {

// One year, 31536000 seconds: it stands in for "no limit" in the message pump and is also the most
// --seconds accepts.
constexpr double kUntilClosed = 365.0 * 24 * 3600;
constexpr SIZE kStatusSize = {520, 18};
constexpr SIZE kScopeSize = {520, 170};

// What the status line shows: the latest of each kind of report.
class TStatus {
public:
    // The control is a child window, so Windows destroys it together with the parent. SS_NOPREFIX
    // shows an '&' in a hint as it is instead of underlining the next letter, and SS_ENDELLIPSIS
    // shortens text that is too long.
    explicit TStatus(HWND parent) {
        window_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS,
                                  0, 0, kStatusSize.cx, kStatusSize.cy, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        if (!window_) throw TCommandError(ExitFailure, "cannot create the status line");
        // A stock font belongs to the system, so nothing here has to delete it.
        SendMessageA(window_, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
    HWND Window() const { return window_; }

    // Only stores the value and leaves the window alone, so a dense controller stream causes no
    // redraw for each call.
    void Heard(const THostCall& call) {
        switch (call.kind) {
            case THostCall::Kind::ShowHintText: hint_ = call.text; break;
            case THostCall::Kind::NotifyParamChanged: parameter_ = call.value; break;
            case THostCall::Kind::NotifyControllerValue: controller_ = call.value; break;
            default: break;
        }
    }

    // Values not yet reported show as "-", which keeps them apart from a reported 0.
    void Refresh(size_t valuesLastSecond) {
        std::string text = "hint: " + (hint_ ? "\"" + *hint_ + "\"" : std::string("-")) +
                           "     parameter: " + Number(parameter_) + "     controller: " + Number(controller_) +
                           "     " + std::to_string(valuesLastSecond) + " values/s";
        // Unchanged text is not set again, which spares the control a needless repaint on every
        // frame.
        if (text == shown_) return;
        SetWindowTextA(window_, text.c_str());
        shown_ = text;
    }

private:
    static std::string Number(const std::optional<int32_t>& value) {
        return value ? std::to_string(*value) : std::string("-");
    }
    HWND window_ = nullptr;
    std::optional<std::string> hint_;
    std::optional<int32_t> parameter_, controller_;
    std::string shown_;
};

int Run(const TArguments& arguments) {
    TEditorActions actions = ReadEditorActions(arguments);
    // Without --seconds the window stays until it is closed.
    const double seconds = arguments.Has("seconds") ? arguments.Number("seconds", 0, 0, kUntilClosed) : kUntilClosed;
    const std::string picture = arguments.Text("picture", "");
    if (!picture.empty()) {
        RequireExtension("--picture", picture, ".png");
        RequireFolderOf("--picture", picture);
    }
    const int32_t tag = HostTag(arguments);
    TCallLog log(arguments.Text("log", ""));
    TPluginModule module(arguments.positional[0]);

    TEditorWindow window("kestro-host: " + module.Path());
    TStatus status(window.Frame());
    window.DockBelow(status.Window(), kStatusSize);
    TScopeView scope(window.Frame(), kScopeSize);
    window.DockBelow(scope.Window(), kScopeSize);
    scope.OnFrame = [&] { status.Refresh(scope.ValuesSince(NowMs() - 1000)); };

    THostObject host(WindowValue(window.Frame()));
    SetHostAnswers(arguments, host);
    host.OnCall = [&](const THostCall& call) {
        log.Call(call);
        status.Heard(call);
        if (call.kind == THostCall::Kind::NotifyControllerValue && call.index == 0) scope.Add(NowMs(), call.value);
    };

    log.Step("CreatePlugInstance tag=" + std::to_string(tag));
    {
        TPlugInstance plug(module, host.Host(), tag);
        {
            TShownEditor editor(plug.Plug(), window, log);
            if (actions.Any()) {
                TEditorDriver driver(editor.Editor());
                actions.Prepare(driver, log);
                if (actions.start) {
                    log.Step("start pressed");
                    driver.Start();
                }
            }
            // IdleTick from the host's idle time: each time the queue runs
            // empty, at most every kIdlePeriodMs.
            PumpMessages(
                seconds, [&] { return window.CloseRequested(); },
                [&] {
                    plug->IdleTick();
                    host.ClearCalls();
                    log.Flush();
                });
            if (!picture.empty()) {
                WritePng(picture, CapturePaintedWindow(window.Frame()));
                log.Step("picture " + picture);
            }
        }
        log.Step("DestroyInstance");
    }
    log.Step("module unloaded");
    return ExitOk;
}

}  // namespace

const TCommand& ShowCommand() {
    static const TCommand command{
        {"show",
         {"MODULE"},
         "Shows one instance's editor, with a status line and a live scope, for a person.\n\n"
         "Loads MODULE, makes one instance and shows its editor in a window of the host's own,\n"
         "with a status line (the last hint, parameter and controller value the plugin sent)\n"
         "and a live scope of the controller stream. Closing the window ends the instance and\n"
         "unloads the module.",
         [] {
             std::vector<TOptionSpec> options = EditorActionSpecs();
             options.push_back({"seconds", "S", "close the window by itself after S seconds (0: once shown;\n"
                                                "default: when it is closed)"});
             options.push_back({"picture", "FILE.png", "write a picture of the whole window before it closes"});
             for (const TOptionSpec& option : HostOptionSpecs()) options.push_back(option);
             return options;
         }()},
        Run};
    return command;
}
