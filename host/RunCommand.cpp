#include "host/RunCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/CallLog.h"
#include "host/ControllerStream.h"
#include "host/EditorDriver.h"
#include "host/EditorWindow.h"
#include "host/HostObject.h"
#include "host/SessionOptions.h"
#include "host/MemoryStream.h"
#include "host/Utf8.h"
#include "host/PngWriter.h"
#include "host/ProgressLine.h"
#include "host/RunSummary.h"
#include "host/ScreenCapture.h"
#include "host/ShownEditor.h"
#include "host/StreamPlot.h"
#include "host/drive/HostClock.h"
#include "host/drive/MessagePump.h"
#include "host/drive/PlugInstance.h"
#include "sdk/Def.h"

namespace {

// What the plugin saves: its parameter, a 32-bit integer.
constexpr size_t kStateBytes = 4;

// Read before anything runs, so an unreadable file ends nothing midway.
std::unique_ptr<TMemoryStream> ReadState(const std::string& path) {
    // Null means no state was asked for, and LoadState then does nothing.
    if (path.empty()) return nullptr;
    auto state = std::make_unique<TMemoryStream>();
    std::string error;
    if (!state->LoadFile(path, kStateBytes, error)) throw TCommandError(ExitFailure, "--load-state: " + error);
    return state;
}

std::string Bytes(size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// One run of the session: everything the host calls and receives in it.
class TRunSession {
public:
    // Members are set up in the order they are declared, so a state file that cannot be read
    // throws before module_ is loaded. stream_ comes after recorder_ because its callback adds
    // rows there.
    TRunSession(const TArguments& arguments, const TRunOptions& options)
        : options_(options),
          state_(ReadState(options.loadState)),
          recorder_(options.csv),
          log_(arguments.Text("log", "")),
          module_(arguments.positional[0]),
          stream_([this](const TStreamRow& row) { recorder_.Add(row); }) {
        if (options_.NeedsEditor()) window_.emplace("kestro-host: " + module_.Path());
        host_.emplace(window_ ? WindowValue(window_->Frame()) : 0);
        SetHostAnswers(arguments, *host_);
        // The callback holds this, so the session must stay where it was built. It is set before
        // Run makes the instance, so calls made during creation are counted too.
        host_->OnCall = [this](const THostCall& call) { Received(call); };
        if (options_.ticks) stream_.StopAfter(*options_.ticks);
        report_.module = module_.Path();
        report_.shape = options_.editor.shape;
    }

    void Run(int32_t tag) {
        log_.Step("CreatePlugInstance tag=" + std::to_string(tag));
        const double created = NowMs();
        plug_.emplace(module_, host_->Host(), tag);
        LoadState();
        if (window_) editor_.emplace(Plug(), *window_, log_);
        if (options_.editor.Any()) driver_.emplace(editor_->Editor());
        Prepare();
        std::optional<double> startMs = Start();
        Oscillate();
        EndRun();
        if (!options_.picture.empty()) WritePicture();
        if (startMs) Stop(*startMs);
        Finish();
        driver_.reset();
        editor_.reset();
        log_.Step("DestroyInstance");
        plug_.reset();
        host_->ClearCalls();
        stream_.Finish();
        recorder_.Finish(created);
        WriteOutputs();
        PrintRunSummary(report_);
    }

private:
    const TRawPlug& Plug() const { return plug_->Plug(); }

    void Received(const THostCall& call) {
        log_.Call(call);
        report_.calls.Count(call);
        stream_.Feed(call, NowMs());
        // Only the first moment the stream is full is kept. Later calls leave it alone, so Stop
        // measures to the last tick asked for and not to when the pump noticed.
        if (stream_.Full() && !endMs_) endMs_ = NowMs();
    }

    void LoadState() {
        if (!state_) return;
        log_.Step("PersistState load " + options_.loadState + " (" + Bytes(state_->Bytes.size()) + ")");
        // The second argument picks the direction: 0 loads here, 1 saves in Finish.
        Plug().PersistState(state_.get(), 0);
        report_.stateLines.push_back("loaded from " + options_.loadState + " (" +
                                     Bytes(state_->Bytes.size()) + ")");
    }

    void Prepare() {
        if (driver_) {
            options_.editor.Prepare(*driver_, log_);
            // Read before the --set requests go out, so the report keeps the speed the editor
            // showed then. Without a driver it stays empty and the summary leaves it out.
            report_.speed = driver_->Speed();
        }
        for (const TParamRequest& request : options_.sets) {
            log_.Step("HandleParam(0, " + std::to_string(request.value) + ", " + ParamFlagsText(request.flags) + ")");
            report_.sets.push_back({request, Plug().HandleParam(0, request.value, request.flags)});
        }
    }

    // The start press, when asked for; times count from it.
    std::optional<double> Start() {
        // The empty result makes Run skip Stop, which leaves report_.started false and the run
        // time at 0.
        if (!options_.editor.start) return std::nullopt;
        log_.Step("start pressed");
        // Taken before the press, so values the plugin sends while the press is handled do not
        // fall before the origin.
        double startMs = NowMs();
        recorder_.SetOrigin(startMs);
        driver_->Start();
        return startMs;
    }

    void Oscillate() {
        TProgressLine progress(options_.seconds);
        const double from = NowMs();
        // With a tick count and no --seconds, the limit is kForever and the full stream ends the
        // run; with both, whichever comes first does. A close request on the window ends it early.
        PumpMessages(
            options_.ticks && !options_.seconds ? kForever : options_.seconds,
            [this] { return stream_.Full() || (window_ && window_->CloseRequested()); },
            [&] {
                Plug().IdleTick();
                host_->ClearCalls();  // counted as they came; a long run keeps no list
                log_.Flush();
                progress.Update((NowMs() - from) / 1000, std::to_string(recorder_.Points().size()) + " values");
            });
        progress.Clear();
    }

    void WritePicture() {
        // Run calls this before the stop press, so the editor is pictured as it stands at the end
        // of the run. A picture path makes NeedsEditor true, so editor_ is there.
        TPicture picture = CapturePaintedWindow(editor_->Editor());
        WritePng(options_.picture, picture);
        log_.Step("picture " + options_.picture);
        pictureNote_ = options_.picture + " (the editor, " + std::to_string(picture.width) + "x" +
                       std::to_string(picture.height) + ")";
    }

    // The run ends when its time is up (or the last tick asked for came).
    // What the ticks send after it, while the picture is taken and until the
    // stop press has been handled, is not part of it.
    void EndRun() {
        if (!endMs_) endMs_ = NowMs();
        stream_.StopAfter(stream_.Moves());
    }

    void Stop(double startMs) {
        report_.started = true;
        report_.runSeconds = (*endMs_ - startMs) / 1000;
        report_.ticks = stream_.Moves();
        log_.Step("stop pressed");
        driver_->Stop();
    }

    void Finish() {
        if (options_.get) {
            log_.Step("HandleParam(0, 0, " + ParamFlagsText(PF_GetValue) + ")");
            report_.got = Plug().HandleParam(0, 0, PF_GetValue);
        }
        if (!options_.saveState.empty()) {
            TMemoryStream saved;
            log_.Step("PersistState save " + options_.saveState);
            Plug().PersistState(&saved, 1);
            std::string error;
            // Throwing here skips WriteOutputs and the summary; the members' destructors then take
            // down the driver, the editor and the instance.
            if (!saved.SaveFile(options_.saveState, error)) throw TCommandError(ExitFailure, "--save-state: " + error);
            report_.stateLines.push_back("saved to " + options_.saveState + " (" + Bytes(saved.Bytes.size()) + ")");
        }
    }

    void WriteOutputs() {
        // Must come before WritePlot, whose subtitle reads report_.stream.
        report_.stream = Summarize(recorder_.Points());
        if (const TStreamCsv* csv = recorder_.Csv())
            report_.written.push_back(csv->Path() + " (" + std::to_string(csv->Rows()) + " rows)");
        if (!options_.plot.empty()) {
            WritePlot();
            report_.written.push_back(options_.plot + " (the plot)");
        }
        if (!pictureNote_.empty()) report_.written.push_back(pictureNote_);
    }

    // From the start (or the first value before it) to the end of the run.
    void WritePlot() {
        const std::vector<TStreamPoint>& points = recorder_.Points();
        // Times are milliseconds from the origin. A 2 s run with values from -150 to 2100 ms
        // widens the span from 0..2000 to -150..2100; a session that was not started takes its
        // width from the points alone.
        TPlotSpan span{0, report_.runSeconds * 1000};
        if (!points.empty()) {
            span.fromMs = std::min(0.0, points.front().timeMs);
            span.toMs = std::max(span.toMs, points.back().timeMs);
        }
        WritePng(options_.plot, DrawStreamPlot(points, span, PlotTitle(), PlotSubtitle()));
    }

    std::string PlotTitle() const {
        std::string oscillator = OscillatorText(report_);
        // The cast matters because toupper is undefined for a negative char. "triangle at speed
        // 200" gives "Triangle at speed 200: the controller stream".
        oscillator[0] = char(std::toupper(static_cast<unsigned char>(oscillator[0])));
        return oscillator + ": the controller stream";
    }

    std::string PlotSubtitle() const {
        const TStreamSummary& s = report_.stream;
        char text[256];
        std::snprintf(text, sizeof text, "%zu values in %.2f s", s.values, report_.runSeconds);
        std::string subtitle = text;
        if (s.cycles) {
            std::snprintf(text, sizeof text, ", %d whole cycles of %.3f s", s.cycles, s.cycleMs / 1000);
            subtitle += text;
        }
        return subtitle + ", as " + Utf8FromPath(PathFromUtf8(module_.Path()).filename()) +
               " sent it to the host";
    }

    // In seconds, a day: 86400.
    static constexpr double kForever = 24 * 3600;

    // Held by reference, so the options must outlive the session, as the local in the free Run
    // function does.
    const TRunOptions& options_;
    std::unique_ptr<TMemoryStream> state_;
    TStreamRecorder recorder_;
    TCallLog log_;
    TPluginModule module_;
    std::optional<TEditorWindow> window_;
    std::optional<THostObject> host_;
    TControllerStream stream_;
    // Declared in the order they go: the editor and the hand on it before the instance.
    std::optional<TPlugInstance> plug_;
    std::optional<TShownEditor> editor_;
    std::optional<TEditorDriver> driver_;  // a user's hand on the editor
    std::optional<double> endMs_;
    std::string pictureNote_;  // what the summary says of the picture
    TRunReport report_;
};

int Run(const TArguments& arguments) {
    TRunOptions options = ReadRunOptions(arguments);
    int32_t tag = HostTag(arguments);
    // The session is a temporary, gone with the module and windows it holds by the end of this
    // statement. Bad options throw above, before it is built.
    TRunSession(arguments, options).Run(tag);
    return ExitOk;
}

}  // namespace

const TCommand& RunCommand() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const TCommand command{
        {"run",
         {"MODULE"},
         "Runs one instance through a scripted session and prints a summary.\n\n"
         "Loads MODULE and makes one instance. The editor is shown and worked as a user works\n"
         "it (pointer moves, presses and releases on its windows), the controller stream the\n"
         "plugin sends is recorded, and a summary is printed at the end. The steps, in order:\n"
         "--load-state, --speed, --shape, --set, --start, the run (--seconds, --ticks),\n"
         "--picture, stop, --get, --save-state.",
         RunOptionSpecs()},
        Run};
    return command;
}
