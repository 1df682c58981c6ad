// The LFO internal controller: one parameter, held by the editor's
// controller bar, saved as 4 bytes.
#pragma once

#include <atomic>

#include "lfo/SynthForm.h"
#include "pluglayer/VclPlug.h"

class TTestPlug : public TVclKestroPlug {
public:
    TTestPlug(int32_t Tag, TKestroPlugHost* Host);

    int32_t ParamValues[1] = {};

    TSynthEditorForm* Editor() const { return static_cast<TSynthEditorForm*>(EditorForm); }

protected:
    // Once the host ends the instance inside one of these, no further host
    // call goes out; what each then answers is written at it.
    // CMD_ShowEditor: Value is the parent window, 0 hides. Answers 0.
    int32_t DoHostCommand(int32_t Command, int32_t Index, int32_t Value) override;
    // Save writes 4 bytes; a load re-applies the value, whose controller
    // value may end the instance: the re-apply stops there.
    void DoPersistState(IStream* Stream, int32_t Save) override;
    // The parameter's name or the display name.
    void DoQueryName(int32_t Section, int32_t Index, int32_t Value, char* Buffer) override;
    // See the flag table in Def.h. Ended inside (in its controller value or
    // hint), it still answers the value it worked out.
    int32_t DoHandleParam(int32_t Index, int32_t Value, int32_t Flags) override;
    void DoEntry7(int32_t A, int32_t B, int32_t C) override;

private:
    void ShowEditor(TWindowHandle parent);
    void EditorWindowLost(TObject* Sender);
    void RestoreState(IStream* Stream);
    void MoveControl(TTrackBar& control, int32_t Value);
    void MoveControlQuietly(TTrackBar& control, int32_t Value);
    static void MovePosted(TVclKestroPlug& Self);
    // A move of the bar posted from another thread: the latest value, and
    // whether a post of it is on its way. Atomics: the editor's thread
    // takes what any thread stores.
    std::atomic<int32_t> postedMove_{0};
    std::atomic<bool> movePosted_{false};
};

// The information record every instance points to.
extern const TKestroPlugInfo PlugInfoRecord;

// The controller value for a control position: 65536 steps across the
// control's range, rounded to nearest, half to even; not clamped.
int32_t ControllerValue(int32_t Value, int32_t Min, int32_t Max);
