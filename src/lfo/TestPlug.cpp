#include "lfo/TestPlug.h"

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
// A range's number of positions, in 32 bits, wrapping.
int32_t SpanOf(int32_t Min, int32_t Max) { return static_cast<int32_t>(static_cast<uint32_t>(Sub32(Max, Min)) + 1u); }
uint32_t Magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

}  // namespace

const TKestroPlugInfo PlugInfoRecord = {
    1, "Zantrel LFO Internal Controller", "ZnLFO IC", 0x40, kParameterCount, 0, 1, {},
};

// Exact in integers for every offset and span, so the host's floating-point
// modes cannot change it. Beyond 32 bits, or with no span, it is 0x80000000,
// as the processor's own conversion of such a quotient gives.
int32_t ControllerValue(int32_t Value, int32_t Min, int32_t Max) {
    const int32_t offset = Sub32(Value, Min);
    const int32_t span = SpanOf(Min, Max);
    if (span == 0) return std::numeric_limits<int32_t>::min();
    const uint64_t scaled = static_cast<uint64_t>(Magnitude(offset)) << 16;
    const uint32_t divisor = Magnitude(span);
    uint64_t q = scaled / divisor;
    // The divisor is at most 2^31, so twice the remainder fits in 32 bits.
    const uint32_t twice = static_cast<uint32_t>(scaled % divisor) * 2;
    if (twice > divisor || (twice == divisor && (q & 1u) != 0)) ++q;
    const bool negative = (offset < 0) != (span < 0);
    if (q > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(negative ? 0u - static_cast<uint32_t>(q) : static_cast<uint32_t>(q));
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

// Out of the host's window first, then hidden: hiding a window that lies
// inside a window of another thread waits until that thread serves its
// messages, while leaving destroys the window at once, and the editor's
// next window is made hidden, so it never shows on its own. A parent that
// is no window, or that the system refuses, leaves the editor hidden
// without one.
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

// The flags are taken in this order; the host may end the instance inside
// its controller value or hint, and the call still answers its value.
int32_t TTestPlug::DoHandleParam(int32_t Index, int32_t Value, int32_t Flags) {
    if (!ValidIndex(Index)) return Value;
    TTrackBar& control = *Editor()->ParamControls[Index];
    if (Flags & PF_FromFullRange) Value = FullRangeToControl(Value, control.Min(), control.Max());
    if (Flags & PF_SetValue) {
        ParamValues[Index] = Value;
        if (!(Flags & PF_NoControllerOut))
            NotifyControllerValue(Index, ControllerValue(Value, control.Min(), control.Max()));
    } else if (Flags & PF_GetValue) {
        Value = ParamValues[Index];
    }
    if (Flags & PF_SetControl) MoveControl(control, Value);
    if (Flags & PF_ShowHint) ShowPercentHint(Sub32(Value, control.Min()), SpanOf(control.Min(), control.Max()));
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
