// The LFO internal controller: one parameter, held by the editor's
// controller bar, saved as 4 bytes.
#pragma once

#include "lfo/SynthForm.h"
#include "sdk/VclPlug.h"

class TTestPlug : public TVclKestroPlug {
public:
    TTestPlug(int32_t Tag, TKestroPlugHost* Host);

    // What an entry answers when its instance ends inside it, or reaches an
    // ended one from the module's own frames, is written at each; it then
    // makes no further host call.
    // [host UI thread; live] CMD_ShowEditor: Value is the parent window, 0 hides.
    // Calls nothing back; answers 0, also on an ended instance.
    int32_t KESTRO_CALL HostCommand(int32_t Command, int32_t Index, int32_t Value) override;
    // [host thread; live] Save writes 4 bytes; a load re-applies the value,
    // whose controller value may end the instance: the re-apply stops there.
    void KESTRO_CALL PersistState(IStream* Stream, int32_t Save) override;
    // [host thread; live] The parameter's name or the display name; calls
    // nothing back. An ended instance leaves Buffer as it is.
    void KESTRO_CALL QueryName(int32_t Section, int32_t Index, int32_t Value, char* Buffer) override;
    // [host UI thread, or the module itself; live] See the flag table in Def.h.
    // Ended inside (in its controller value or hint), it still answers the
    // value it worked out; an ended instance answers Value as given.
    int32_t KESTRO_CALL HandleParam(int32_t Index, int32_t Value, int32_t Flags) override;
    // [any thread; live] Accepted and ignored.
    void KESTRO_CALL Entry7(int32_t A, int32_t B, int32_t C) override;

    int32_t ParamValues[1] = {};

    TSynthEditorForm* Editor() const { return static_cast<TSynthEditorForm*>(EditorForm); }

private:
    void ShowEditor(TWindowHandle parent);
    void EditorWindowLost(TObject* Sender);
    void RestoreState(IStream* Stream);
    int32_t ApplyParamRequest(int32_t Index, int32_t Value, int32_t Flags);
    void SendControllerValue(int32_t Index, int32_t Value, const TTrackBar& control);
    void MoveControlQuietly(TTrackBar& control, int32_t Value);
};

// The information record every instance points to.
extern const TKestroPlugInfo PlugInfoRecord;

// The controller value for a control position: 65536 steps across the
// control's range, rounded to nearest, half to even.
int32_t ControllerValue(int32_t Value, int32_t Min, int32_t Max);
