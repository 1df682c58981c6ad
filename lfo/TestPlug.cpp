#include "lfo/TestPlug.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "lfo/SynthRes.h"
#include "sdk/Def.h"
#include "sdk/Extra.h"
#include "toolkit/Application.h"

namespace {

constexpr int32_t kParameterCount = 1;
constexpr char kDisplayName[] = "Zantrel LFO IC";

bool ValidIndex(int32_t Index) { return Index >= 0 && Index < kParameterCount; }

int32_t Sub32(int32_t A, int32_t B) { return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B)); }

}  // namespace

const TKestroPlugInfo PlugInfoRecord = {
    1, "Zantrel LFO Internal Controller", "ZnLFO IC", 0x40, kParameterCount, 0, 1, {},
};

namespace {

// Any other offset: a host's own range or a value outside it.
[[gnu::noinline]] int32_t ControllerValueAnyOffset(int32_t offset, int32_t span) {
    const double cv = std::nearbyint(static_cast<double>(offset) / span * 65536.0);
    // Out of the 32-bit range the processor's own conversion gives 0x80000000.
    if (!(cv >= -2147483648.0 && cv < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(cv);
}

// Value's offset from a range's Min, and the range's number of positions;
// in 32 bits, wrapping.
int32_t OffsetIn(int32_t Value, int32_t Min) { return Sub32(Value, Min); }
int32_t SpanOf(int32_t Min, int32_t Max) { return static_cast<int32_t>(static_cast<uint32_t>(Sub32(Max, Min)) + 1u); }

// 65536 steps across span positions.
int32_t ControllerValueAt(int32_t offset, int32_t span) {
    // A position inside a range, as every move of the bar is: exact in 32
    // bits, with no floating point on the road of every tick.
    if (offset < 0 || offset >= span || offset >= 65536) return ControllerValueAnyOffset(offset, span);
    const uint32_t scaled = static_cast<uint32_t>(offset) << 16;
    const auto divisor = static_cast<uint32_t>(span);
    uint32_t q = scaled / divisor;
    const uint32_t twice = (scaled % divisor) * 2;
    if (twice > divisor || (twice == divisor && (q & 1u) != 0)) ++q;
    return static_cast<int32_t>(q);
}

}  // namespace

int32_t ControllerValue(int32_t Value, int32_t Min, int32_t Max) {
    return ControllerValueAt(OffsetIn(Value, Min), SpanOf(Min, Max));
}

TTestPlug::TTestPlug(int32_t Tag, TKestroPlugHost* AHost) : TVclKestroPlug(Tag, AHost) {
    PlugInfo = &PlugInfoRecord;
    // The editor's layout names the shared menu, so that must exist first.
    EnsureSynthResModule();
    auto* editor = new TSynthEditorForm();
    EditorForm = editor;
    editor->Plug = this;
    for (int32_t i = 0; i < kParameterCount; ++i) ParamValues[i] = editor->ParamControls[i]->Position();
}

int32_t TTestPlug::DoHostCommand(int32_t Command, int32_t, int32_t Value) {
    if (Command == CMD_ShowEditor) ShowEditor(static_cast<TWindowHandle>(Value));
    return 0;
}

// A parent that is no window, or that the system refuses, leaves the editor
// hidden without one.
void TTestPlug::ShowEditor(TWindowHandle parent) {
    TForm& form = *EditorForm;
    form.OnHandleLost = TNotifyEvent::Bind<&TTestPlug::EditorWindowLost>(this);
    form.SetParentWindow(parent);
    if (form.ParentWindow() != 0) form.Show();
    else form.Hide();
    EditorWindow = form.Handle();
    EditorWindowMade();
}

// The host destroyed its window, and the editor's with it.
void TTestPlug::EditorWindowLost(TObject*) { EditorWindow = 0; }

void TTestPlug::DoPersistState(IStream* Stream, int32_t Save) {
    if (Save != 0) Stream->Write(ParamValues, sizeof(ParamValues), nullptr);
    else RestoreState(Stream);
}

// Only a whole block replaces the value; a short or failed read keeps the
// stored one instead of splicing a few bytes into it. Either way the value
// is applied again.
void TTestPlug::RestoreState(IStream* Stream) {
    int32_t block = 0;
    ULONG got = 0;
    const HRESULT hr = Stream->Read(&block, sizeof(block), &got);
    if (hr >= 0 && got == sizeof(block)) ParamValues[0] = block;
    ApplyAllParams();
}

void TTestPlug::DoQueryName(int32_t Section, int32_t Index, int32_t, char* Buffer) {
    Buffer[0] = '\0';
    if (Section == NS_Param && ValidIndex(Index)) {
        const std::string name = GetLongHint(Editor()->ParamControls[Index]->Hint);
        std::memcpy(Buffer, name.c_str(), name.size() + 1);
    } else if (Section == NS_DisplayName && Index == 0) {
        std::memcpy(Buffer, kDisplayName, sizeof(kDisplayName));
    }
}

// Its pieces are one body here.
[[gnu::flatten]] int32_t TTestPlug::DoHandleParam(int32_t Index, int32_t Value, int32_t Flags) {
    if (!ValidIndex(Index)) return Value;
    return ApplyParamRequest(Index, Value, Flags);
}

// Every tick's move comes this way. Beside the body above, the compiler can
// check that the most derived HandleParam is that body and then run it
// inline, with the flags known; any other body it calls as before.
[[gnu::flatten]] void TTestPlug::ReportBarMove(const TTrackBar& Bar) {
    const int32_t index = Bar.Tag;
    HandleParamInside(index, Bar.Position(), PF_SetValue | PF_ShowHint);
    NotifyParamChanged(index, Bar.Position());
}

// The host's calls go out in the flags' order: the controller value, the
// control's move, the hint. The value stays the same from the first to the
// last, and so does its place in the control's range, which both serve.
int32_t TTestPlug::ApplyParamRequest(int32_t Index, int32_t Value, int32_t Flags) {
    TTrackBar& control = *Editor()->ParamControls[Index];
    if (Flags & PF_FromFullRange) Value = FullRangeToControl(Value, control.Min(), control.Max());
    if (Flags & PF_SetValue) ParamValues[Index] = Value;
    else if (Flags & PF_GetValue) Value = ParamValues[Index];
    const int32_t offset = OffsetIn(Value, control.Min());
    const int32_t span = SpanOf(control.Min(), control.Max());
    if ((Flags & (PF_SetValue | PF_NoControllerOut)) == PF_SetValue)
        NotifyControllerValue(Index, ControllerValueAt(offset, span));
    if (Flags & PF_SetControl) MoveControl(control, Value);
    if (Flags & PF_ShowHint) ShowPercentHint(offset, span);
    return Value;
}

// On another thread than the editor's the move is posted there, the latest
// value standing for every earlier one still on its way, so the caller
// neither waits nor allocates.
void TTestPlug::MoveControl(TTrackBar& control, int32_t Value) {
    if (OnEditorsThread()) {
        MoveControlQuietly(control, Value);
        return;
    }
    postedMove_ = Value;
    if (!movePosted_.exchange(true) && !PostToEditorsThread<&TTestPlug::MovePosted>()) movePosted_ = false;
}

void TTestPlug::MovePosted(TVclKestroPlug& Self) {
    auto& plug = static_cast<TTestPlug&>(Self);
    plug.movePosted_ = false;
    plug.MoveControlQuietly(*plug.Editor()->ParamControls[0], plug.postedMove_);
}

// The editor does not echo a move the plugin makes itself.
void TTestPlug::MoveControlQuietly(TTrackBar& control, int32_t Value) {
    Editor()->Updating = true;
    try {
        control.SetPosition(Value);
    } catch (...) {
        Editor()->Updating = false;
        throw;
    }
    Editor()->Updating = false;
}

void TTestPlug::DoEntry7(int32_t, int32_t, int32_t) {}
