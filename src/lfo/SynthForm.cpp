#include "lfo/SynthForm.h"

#include "lfo/TestPlug.h"
#include "sdk/Def.h"

namespace {

constexpr int32_t kTop = 65500;             // the controller bar's top position
constexpr int32_t kSquareThreshold = 13100;  // a fifth of the bar, the top speed

}  // namespace

TSynthEditorForm::TSynthEditorForm() : TForm(nullptr) { LoadLayout("TSYNTHEDITORFORM"); }

std::span<const TPublishedMethod> TSynthEditorForm::PublishedMethods() const {
    using F = TSynthEditorForm;
    static constexpr TPublishedMethod kMethods[] = {
        Published<&F::FormCreate>("FormCreate"),
        Published<&F::ControllerBarChange>("ControllerBarChange"),
        Published<&F::FormMouseMove>("FormMouseMove"),
        Published<&F::ImgSqrOffMouseMove>("ImgSqrOffMouseMove"),
        Published<&F::ImgRmpOffMouseMove>("ImgRmpOffMouseMove"),
        Published<&F::ImgTriOffMouseMove>("ImgTriOffMouseMove"),
        Published<&F::ImgStartMouseMove>("ImgStartMouseMove"),
        Published<&F::ImgSqrMoverMouseUp>("ImgSqrMoverMouseUp"),
        Published<&F::ImgRmpMoverMouseUp>("ImgRmpMoverMouseUp"),
        Published<&F::ImgTriMoverMouseUp>("ImgTriMoverMouseUp"),
        Published<&F::ImgStartMoverMouseUp>("ImgStartMoverMouseUp"),
        Published<&F::ImgStartOnClick>("ImgStartOnClick"),
        Published<&F::SquareUpTimer>("SquareUpTimer"),
        Published<&F::RampUpTimer>("RampUpTimer"),
        Published<&F::TriUpTimer>("TriUpTimer"),
        Published<&F::TriDownTimer>("TriDownTimer"),
    };
    return kMethods;
}

void TSynthEditorForm::BindFields() {
    BindField(*this, ControllerBar, "ControllerBar");
    BindField(*this, ImgTriOff, "ImgTriOff");
    BindField(*this, ImgRmpOff, "ImgRmpOff");
    BindField(*this, ImgSqrOff, "ImgSqrOff");
    BindField(*this, Label2, "Label2");
    BindField(*this, ImgSqrMover, "ImgSqrMover");
    BindField(*this, ImgSqrOn, "ImgSqrOn");
    BindField(*this, ImgRmpMover, "ImgRmpMover");
    BindField(*this, ImgRmpOn, "ImgRmpOn");
    BindField(*this, ImgTriMover, "ImgTriMover");
    BindField(*this, ImgTriOn, "ImgTriOn");
    BindField(*this, Label3, "Label3");
    BindField(*this, ScrLFOSPD, "ScrLFOSPD");
    BindField(*this, ImgStart, "ImgStart");
    BindField(*this, ImgStartMover, "ImgStartMover");
    BindField(*this, ImgStartOn, "ImgStartOn");
    BindField(*this, RampUp, "RampUp");
    BindField(*this, TriUp, "TriUp");
    BindField(*this, SquareUp, "SquareUp");
    BindField(*this, TriDown, "TriDown");
    BindField(*this, Image2, "Image2");
    BindField(*this, Label4, "Label4");
}

void TSynthEditorForm::FormCreate(TObject*) {
    ParamControls[ControllerBar->Tag] = ControllerBar;
    Updating = false;
}

// The notice carries the position as it is after the controller value and
// the hint: the host may move the bar inside either.
void TSynthEditorForm::ControllerBarChange(TObject* Sender) {
    if (Updating) return;
    const auto& bar = *static_cast<TTrackBar*>(Sender);
    Plug->HandleParamInside(bar.Tag, bar.Position(), PF_SetValue | PF_ShowHint);
    Plug->NotifyParamChanged(bar.Tag, bar.Position());
}

void TSynthEditorForm::ShowOnly(TImage* shown, std::initializer_list<TImage*> hidden) {
    if (shown != nullptr) shown->Show();
    for (TImage* image : hidden) image->Hide();
}

void TSynthEditorForm::FormMouseMove(TObject*, TShiftState, int, int) {
    ShowOnly(nullptr, {ImgStartMover, ImgSqrMover, ImgRmpMover, ImgTriMover});
}

void TSynthEditorForm::ImgSqrOffMouseMove(TObject*, TShiftState, int, int) {
    ShowOnly(ImgSqrMover, {ImgRmpMover, ImgTriMover});
}

void TSynthEditorForm::ImgRmpOffMouseMove(TObject*, TShiftState, int, int) {
    ShowOnly(ImgRmpMover, {ImgSqrMover, ImgTriMover});
}

void TSynthEditorForm::ImgTriOffMouseMove(TObject*, TShiftState, int, int) {
    ShowOnly(ImgTriMover, {ImgSqrMover, ImgRmpMover});
}

void TSynthEditorForm::ImgStartMouseMove(TObject*, TShiftState, int, int) { ShowOnly(ImgStartMover, {}); }

void TSynthEditorForm::ImgSqrMoverMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ShowOnly(ImgSqrOn, {ImgRmpOn, ImgTriOn});
}

void TSynthEditorForm::ImgRmpMoverMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ShowOnly(ImgRmpOn, {ImgSqrOn, ImgTriOn});
}

void TSynthEditorForm::ImgTriMoverMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ShowOnly(ImgTriOn, {ImgRmpOn, ImgSqrOn});
}

// Start: the stop button shows, and the selected shape's timer runs. Nothing
// is reset: the bar and the square's accumulators go on from where they are.
void TSynthEditorForm::ImgStartMoverMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ImgStartOn->Show();
    if (ImgTriOn->Visible()) TriUp->SetEnabled(true);
    if (ImgRmpOn->Visible()) RampUp->SetEnabled(true);
    if (ImgSqrOn->Visible()) SquareUp->SetEnabled(true);
}

// Stop; the bar then shows at once where the ticks left it, which its
// native control may have put off while they ran.
void TSynthEditorForm::ImgStartOnClick(TObject*) {
    ImgStartOn->Hide();
    TriUp->SetEnabled(false);
    TriDown->SetEnabled(false);
    RampUp->SetEnabled(false);
    SquareUp->SetEnabled(false);
    ControllerBar->Update();
}

int32_t TSynthEditorForm::ReadSpeed() {
    LfoSpeed = ScrLFOSPD->Position();
    return LfoSpeed;
}

// The bar goes to the top every n ticks (n = threshold / speed, rounded up),
// and to the bottom at every n-th of those.
void TSynthEditorForm::SquareUpTimer(TObject*) {
    const int32_t s = ReadSpeed();
    SquareStepAcc += s;
    if (SquareStepAcc < kSquareThreshold) return;
    ControllerBar->SetPosition(kTop);
    SquareStepAcc = 0;
    SquareCycleAcc += s;
    if (SquareCycleAcc < kSquareThreshold) return;
    ControllerBar->SetPosition(0);
    SquareCycleAcc = 0;
}

// The tick at the top starts again from 0.
void TSynthEditorForm::RampUpTimer(TObject*) {
    const int32_t s = ReadSpeed();
    if (ControllerBar->Position() == kTop) ControllerBar->SetPosition(0);
    StepBar(s);
}

// At either end the triangle turns; the step is still made, and the bar's
// range holds it there for that tick.
void TSynthEditorForm::TriUpTimer(TObject*) {
    const int32_t s = ReadSpeed();
    if (ControllerBar->Position() == kTop) {
        TriDown->SetEnabled(true);
        TriUp->SetEnabled(false);
    }
    StepBar(s);
}

void TSynthEditorForm::TriDownTimer(TObject*) {
    const int32_t s = ReadSpeed();
    if (ControllerBar->Position() == 0) {
        TriDown->SetEnabled(false);
        TriUp->SetEnabled(true);
    }
    StepBar(-s);
}
