/*
 * Keeps one instance's editor on screen so that the checks can set a known state, make a request
 * and collect what it changed. The host's call record is emptied after each step, so an outcome
 * holds only the calls of the request before it.
 */
#include "host/validate/ShownPlug.h"

#include <commctrl.h>

#include <stdexcept>

#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "sdk/Def.h"

TShownPlug::TShownPlug(const std::string& modulePath, int32_t tag) : module_(modulePath), plug_(module_, tag) {
    if (!plug_.Live()) throw std::runtime_error("CreatePlugInstance returned no instance");
    plug_.ShowEditorIn(windows_.Make(0));
    DeliverQueued();
    bar_ = ChildOfClass(plug_.EditorWindow(), TRACKBAR_CLASSA);
    if (bar_ == nullptr) throw std::runtime_error("the shown editor has no track bar window");
    plug_.Host().ClearCalls();
}

int32_t TShownPlug::BarPosition() const { return int32_t(SendMessageA(bar_, TBM_GETPOS, 0, 0)); }

void TShownPlug::SetState(const TParamState& state) {
    plug_.HandleParam(0, state.stored, PF_SetValue | PF_NoControllerOut);
    plug_.HandleParam(0, state.bar, PF_SetControl);
    plug_.Host().ClearCalls();
}

TParamState TShownPlug::Observe() { return {plug_.HandleParam(0, 0, PF_GetValue), BarPosition()}; }

TParamOutcome TShownPlug::Outcome(int32_t result) {
    TParamOutcome got;
    got.result = result;
    // Copied before Observe, whose own request to the instance must not show up among them.
    got.calls = plug_.Calls();
    plug_.Host().ClearCalls();
    got.state = Observe();
    plug_.Host().ClearCalls();
    return got;
}
