// kestro-host runs whose windows are on a display: the pictures it takes of
// them, and the generator driven through the editor's own controls.
#include <windows.h>

#include "host/Utf8.h"
#include "oracle/EditorLayout.h"
#include "tests/e2e/host/HostCase.h"

namespace {

const std::string kOut = KESTRO_OUT_DIR;
const std::string kPlug = KESTRO_PLUG_PATH;

TPixelCheck Pixel(oracle::TSpot at, TRgb colour) { return {at.x, at.y, colour}; }

// The editor while the triangle runs: the triangle's On look, the stop
// button, the black form.
std::vector<TPixelCheck> RunningTriangle() {
    const oracle::TEditorLayout& e = oracle::kEditor;
    return {Pixel(oracle::BareSpot(), {0, 0, 0}), Pixel(e.triangle.Picture().At(2, 2), {224, 192, 228}),
            Pixel(e.square.Picture().At(2, 2), {0, 64, 72}), Pixel(e.start.Picture().At(12, 12), {200, 0, 0}),
            Pixel(oracle::OnControllerBar(98), {0, 0, 0})};
}

std::vector<THostCase> Pictures() {
    const std::string fixturePicture = kOut + "/fixture-editor.png", plot = kOut + "/run-plot.png",
                      editor = kOut + "/run-editor.png", plain = kOut + "/plain-editor.png";
    return {
        {.name = "picture", .args = {"run", KESTRO_FIXTURE_PATH, "--picture", fixturePicture, "--seconds", "0.2"},
         .images = {{fixturePicture, 286, 123,
                     {{5, 5, {30, 200, 30}}, {60, 60, {200, 30, 30}}, {200, 60, {30, 30, 200}},
                      {285, 122, {30, 30, 200}}, {0, 122, {200, 30, 30}}}}}},
        // The plot is white where nothing is drawn.
        {.name = "pictures_of_a_run",
         .args = {"run", kPlug, "--shape", "triangle", "--speed", "300", "--start", "--seconds", "1.5", "--plot", plot,
                  "--picture", editor},
         .stdoutHas = {"moves +[0-9]+ reported, [0-9.]+ per second; tick rate [0-9]+ per second",
                       "cycles +[1-9][0-9]* whole, .*, 440 ticks each",
                       "wrote +" + Literal(plot) + R"( \(the plot\), )" + Literal(editor) +
                           R"( \(the editor, 286x123\))"},
         .images = {{plot, 960, 480, {{0, 0, {255, 255, 255}}, {959, 479, {255, 255, 255}}}},
                    {editor, 286, 123, RunningTriangle()}}},
        // The host without the manifest for version 6 of the common controls
        // shows the same pictures on the same black.
        {.name = "pictures_in_the_plain_host",
         .args = {"run", kPlug, "--shape", "triangle", "--speed", "300", "--start", "--seconds", "0.5", "--picture",
                  plain},
         .host = KESTRO_PLAIN_HOST_PATH, .images = {{plain, 286, 123, RunningTriangle()}}},
        // The interactive host, closing by itself: editor, status line and
        // scope in one window; the instance ends and the module goes.
        {.name = "show",
         .args = {"show", kPlug, "--shape", "ramp", "--speed", "3000", "--start", "--seconds", "1", "--picture",
                  kOut + "/show.png", "--log", kOut + "/show.log"},
         .log = kOut + "/show.log",
         .logHas = {"# start pressed", "NotifyControllerValue tag=1 index=0 value=[0-9]+", "# DestroyInstance",
                    "# module unloaded"},
         .images = {{kOut + "/show.png", 542, 364, {{100, 250, {6, 14, 10}}}}}},
        // No time at all: the window closes as soon as it is shown.
        {.name = "show_for_no_time", .args = {"show", kPlug, "--seconds", "0", "--picture", kOut + "/show-0.png"},
         .images = {{kOut + "/show-0.png", 542, 364, {}}},
         .limitSeconds = 30},
    };
}

// The generator driven through the editor: every move of the stream is the
// one the shape makes at the speed set on the speed bar.
std::vector<THostCase> Streams() {
    struct TStream {
        const char* name;
        const char* shapeName;
        oracle::TShape shape;
        int32_t speed;
        int ticks;
    };
    const TStream streams[] = {
        {"triangle", "triangle", oracle::TShape::Triangle, 3000, 100},
        {"triangle_odd_speed", "triangle", oracle::TShape::Triangle, 777, 200},
        {"ramp_top_speed", "ramp", oracle::TShape::Ramp, 13100, 40},
        {"square", "square", oracle::TShape::Square, 1000, 10},
    };
    std::vector<THostCase> cases;
    for (const TStream& s : streams) {
        const std::string csv = kOut + "/stream-" + s.name + ".csv", speed = std::to_string(s.speed),
                          ticks = std::to_string(s.ticks);
        cases.push_back(
            {.name = std::string("stream_") + s.name,
             .args = {"run", kPlug, "--shape", s.shapeName, "--speed", speed, "--start", "--ticks", ticks, "--csv",
                      csv},
             .stdoutHas = {"oscillator +" + std::string(s.shapeName) + " at speed " + speed + ", ran [0-9.]+ s",
                           "moves +" + ticks + " reported, [0-9.]+ per second(; tick rate [0-9]+ per second)?",
                           "wrote +" + Literal(csv) + " \\(" + ticks + " rows\\)"},
             .stream = TStreamCheck{csv, s.shape, s.speed, s.ticks}});
    }
    return cases;
}

// A module, a stream, a plot, a log and a state in folders and files named
// in Cyrillic and CJK characters, as users' own folders are: each is
// reached, written and named whole.
std::vector<THostCase> PathsInAnyScript() {
    const std::string folder = kOut + "/Музыка/出力 目录", module = folder + "/KestroPlug.dll",
                      csv = folder + "/поток.csv", plot = folder + "/グラフ.png", log = folder + "/журнал.log",
                      state = folder + "/状态.state";
    const auto copyModule = [=] {
        CreateDirectoryW(Wide(kOut + "/Музыка").c_str(), nullptr);
        CreateDirectoryW(Wide(folder).c_str(), nullptr);
        CopyFileW(Wide(kPlug).c_str(), Wide(module).c_str(), FALSE);
    };
    return {
        {.name = "paths_in_any_script_run",
         .args = {"run", module, "--shape", "ramp", "--speed", "3000", "--start", "--ticks", "40", "--csv", csv,
                  "--plot", plot, "--log", log},
         .stdoutHas = {"module +" + Literal(module),
                       "wrote +" + Literal(csv) + R"( \(40 rows\), )" + Literal(plot) + R"( \(the plot\))"},
         .log = log,
         .logHas = {"# start pressed"},
         .images = {{plot, 960, 480, {{0, 0, {255, 255, 255}}}}},
         .stream = TStreamCheck{csv, oracle::TShape::Ramp, 3000, 40},
         .prepare = copyModule},
        {.name = "paths_in_any_script_state",
         .args = {"run", module, "--set", "12345", "--save-state", state},
         .stdoutHas = {"state +saved to " + Literal(state) + R"( \(4 bytes\))"},
         .bytesFile = state,
         .bytes = {0x39, 0x30, 0x00, 0x00},
         .prepare = copyModule},
    };
}

}  // namespace

THostCaseTable HostCases() {
    THostCaseTable table{"host", Pictures()};
    for (auto group : {Streams, PathsInAnyScript}) {
        const std::vector<THostCase> cases = group();
        table.cases.insert(table.cases.end(), cases.begin(), cases.end());
    }
    return table;
}
