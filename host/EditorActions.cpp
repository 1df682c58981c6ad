/*
 * Declares the editor options, reads them from the parsed command line into a set of optional
 * actions, and plays the speed and shape through the driver, logging each step before it is done.
 */
#include "host/EditorActions.h"

#include <string>

namespace {

TShape ParseShape(const std::string& text) {
    std::optional<TShape> shape = ShapeNamed(text);
    if (!shape)
        throw TCommandError(ExitUsage, "--shape: unknown shape '" + text + "' (square, ramp or triangle)");
    return *shape;
}

}  // namespace

void TEditorActions::Prepare(TEditorDriver& driver, TCallLog& log) const {
    // Tests whether a speed was given, not its value, so a speed of 0 would still be set.
    if (speed) {
        log.Step("speed " + std::to_string(*speed) + " on the speed bar");
        driver.SetSpeed(*speed);
    }
    if (shape) {
        log.Step(std::string("shape ") + ShapeName(*shape) + " selected");
        driver.SelectShape(*shape);
    }
}

// The help quotes the same speed limits that ReadEditorActions enforces, so the two cannot drift
// apart.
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
    if (arguments.Has("shape")) actions.shape = ParseShape(arguments.Text("shape", ""));
    // Without this test the fallback 0 would count as a speed asked for.
    if (arguments.Has("speed"))
        actions.speed = arguments.Integer("speed", 0, lfo_editor::kSlowest, lfo_editor::kFastest);
    actions.start = arguments.Has("start");
    return actions;
}
