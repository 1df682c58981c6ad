// The editor: shape selector, speed, start and stop, and the controller bar
// that holds the parameter; its timers run the oscillator.
#pragma once

#include "toolkit/Form.h"
#include "toolkit/Graphics.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"

class TTestPlug;

class TSynthEditorForm : public TForm {
public:
    TSynthEditorForm();

    TTrackBar* ControllerBar = nullptr;
    TImage* ImgTriOff = nullptr;
    TImage* ImgRmpOff = nullptr;
    TImage* ImgSqrOff = nullptr;
    TLabel* Label2 = nullptr;
    TImage* ImgSqrMover = nullptr;
    // The visible one of ImgSqrOn, ImgRmpOn and ImgTriOn is the only record of the selected shape;
    // Start reads it to pick the timer.
    TImage* ImgSqrOn = nullptr;
    TImage* ImgRmpMover = nullptr;
    TImage* ImgRmpOn = nullptr;
    TImage* ImgTriMover = nullptr;
    TImage* ImgTriOn = nullptr;
    TLabel* Label3 = nullptr;
    TScrollBar* ScrLFOSPD = nullptr;
    TImage* ImgStart = nullptr;
    TImage* ImgStartMover = nullptr;
    TImage* ImgStartOn = nullptr;
    TTimer* RampUp = nullptr;
    // TriUp and TriDown enable each other at the bar's ends, so Stop has to disable both.
    TTimer* TriUp = nullptr;
    TTimer* SquareUp = nullptr;
    TTimer* TriDown = nullptr;
    TImage* Image2 = nullptr;
    TLabel* Label4 = nullptr;

    // Set by TTestPlug's constructor after the form is built, so it is null until then.
    TTestPlug* Plug = nullptr;
    // Indexed by parameter number, which is also the control's Tag. FormCreate fills it, and
    // TTestPlug's constructor reads it straight after building the form.
    TTrackBar* ParamControls[1] = {};
    // True while the plugin moves the bar itself, which makes ControllerBarChange return early;
    // timer ticks leave it false, so their moves are reported to the host.
    bool Updating = false;
    int32_t LfoSpeed = 0;
    // Sum of the speeds since the last jump to the top; the excess over 13100 is dropped. At speed
    // 5000 it reaches 15000 on the third tick.
    int32_t SquareStepAcc = 0;
    // Grows by one speed per jump to the top, so at 5000 the bar drops to 0 on every third jump,
    // the ninth tick.
    int32_t SquareCycleAcc = 0;

    void FormCreate(TObject* Sender);
    void ControllerBarChange(TObject* Sender);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ImgSqrOffMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ImgRmpOffMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ImgTriOffMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ImgStartMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ImgSqrMoverMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgRmpMoverMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgTriMoverMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgStartMoverMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgStartOnClick(TObject* Sender);
    void SquareUpTimer(TObject* Sender);
    void RampUpTimer(TObject* Sender);
    void TriUpTimer(TObject* Sender);
    void TriDownTimer(TObject* Sender);

    std::span<const TPublishedMethod> PublishedMethods() const override;
    void BindFields() override;

private:
    // Shows one picture, then hides the others, in order.
    static void ShowOnly(TImage* shown, std::initializer_list<TImage*> hidden);
    // Read afresh on each tick, so a moved speed bar counts from the next tick without a restart.
    int32_t ReadSpeed();
    // Relies on the bar's range to clamp the sum: 65000 + 1000 stops at 65500, the exact value the
    // ramp and triangle ticks test for.
    void StepBar(int32_t by) { ControllerBar->SetPosition(ControllerBar->Position() + by); }
};
