#include "toolkit/Form.h"

#include <algorithm>

#include "toolkit/Graphics.h"
#include "toolkit/Timer.h"

TForm::TForm(TComponent* Owner) : TWinControl(Owner) { SetVisible(false); }

TForm::~TForm() {
    DestroyHandle();
    // Controls owned elsewhere must not point back at a dead form.
    for (TControl* c : std::vector<TControl*>(controls_)) c->SetParent(nullptr);
}

void TForm::SetParentWindow(TWindowHandle window) {
    if (window != 0 && !platform::IsWindow(window)) window = 0;
    if (window == parentWindow_) return;
    const bool recreate = HandleAllocated() && ((parentWindow_ == 0) != (window == 0));
    parentWindow_ = window;
    if (recreate) DestroyHandle();
    else if (HandleAllocated() && !Peer()->SetParentWindow(window)) {
        // Refused: none after all, and so a window of its own.
        parentWindow_ = 0;
        DestroyHandle();
    }
}

void TForm::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (control->IsWindowed() && HandleAllocated()) static_cast<TWinControl*>(control)->Handle();
    InvalidateArea(control->BoundsRect());
}

void TForm::RemoveControl(TControl* control) {
    if (captured_ == control) captured_ = nullptr;
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    InvalidateArea(control->BoundsRect());
}

void TForm::InvalidateArea(const TRect& area) {
    if (HandleAllocated()) Peer()->Invalidate(area);
}

TControl* TForm::GraphicControlAt(TPoint client, bool allowDisabled) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() || !c->Visible() || (!c->Enabled && !allowDisabled)) continue;
        if (c->BoundsRect().Contains(client)) return c;
    }
    return nullptr;
}

TControl* TForm::MouseTarget(TPoint client) const {
    if (captured_ != nullptr) return captured_;
    TControl* c = GraphicControlAt(client, false);
    return c != nullptr ? c : const_cast<TForm*>(this);
}

namespace {

// A form point in the coordinates of the control it lands on.
TPoint ToControl(const TForm& form, const TControl* target, int x, int y) {
    if (target == &form) return {x, y};
    return {x - target->Left, y - target->Top};
}

}  // namespace

void TForm::MouseMoveAt(TShiftState shift, int x, int y) {
    TControl* target = MouseTarget({x, y});
    const TPoint p = ToControl(*this, target, x, y);
    target->MouseMove(shift, p.X, p.Y);
}

void TForm::MouseDownAt(TMouseButton button, TShiftState shift, int x, int y) {
    (void)shift;
    captured_ = MouseTarget({x, y});
    clickPending_ = button == TMouseButton::mbLeft;
    if (HandleAllocated()) platform::SetCaptureWindow(Handle());
}

void TForm::MouseUpAt(TMouseButton button, TShiftState shift, int x, int y) {
    TControl* target = MouseTarget({x, y});
    const bool click = clickPending_ && button == TMouseButton::mbLeft;
    captured_ = nullptr;
    clickPending_ = false;
    if (HandleAllocated() && platform::GetCaptureWindow() == Handle()) platform::ReleaseCaptureWindow();
    const TPoint p = ToControl(*this, target, x, y);
    // A click is a press and a release on the same control.
    if (click && p.X >= 0 && p.Y >= 0 && p.X < target->Width && p.Y < target->Height) target->Click();
    target->MouseUp(button, shift, p.X, p.Y);
}

// The form's window first: where the system ends the children's windows with
// it, they go in one step, and the form is not repainted where each was.
void TForm::DestroyHandle() {
    TWinControl::DestroyHandle();
    for (TControl* c : controls_)
        if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyHandle();
}

void TForm::HandleLost() {
    TWinControl::HandleLost();
    parentWindow_ = 0;
    if (OnHandleLost) OnHandleLost(this);
}

// The thread that makes the form's window serves its messages, so the
// form's timers tick there, from a source made now rather than in a click.
void TForm::HandleCreated() {
    for (TControl* c : controls_)
        if (c->IsWindowed()) static_cast<TWinControl*>(c)->Handle();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* timer = dynamic_cast<TTimer*>(Components(i))) timer->BindToThisThread();
}

// Shown, the native controls catch up with what they put off while hidden.
void TForm::VisibleChanged() {
    if (Visible()) Handle();
    SyncPeer();
    if (!Visible()) return;
    for (TControl* c : controls_)
        if (c->IsWindowed()) static_cast<TWinControl*>(c)->Update();
}

bool TForm::SetProperty(std::string_view name, const TPropValue& value) {
    if (name == "BorderStyle") {
        if (value.Str() != "bsNone") throw std::runtime_error("layout: only bsNone forms are made");
        BorderStyle = TFormBorderStyle::bsNone;
    } else if (name == "ClientWidth") {
        Width = value.Int();
    } else if (name == "ClientHeight") {
        Height = value.Int();
    } else if (name == "Color") {
        Color = LayoutColor(value);
    } else if (name == "OnCreate") {
        OnCreate = LayoutEvent<TNotifyEvent>(value);
    } else if (!SetFontProperty(Font, name, value)) {
        return TWinControl::SetProperty(name, value);
    }
    return true;
}

void TForm::AddChildFromLayout(TComponent* child) {
    if (auto* control = dynamic_cast<TControl*>(child)) control->SetParent(this);
}

void TForm::LayoutLoaded() {
    if (OnCreate) OnCreate(this);
}
