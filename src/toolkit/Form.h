// Forms: top-level windowed controls loaded from a layout resource. A form
// paints its graphic controls in creation order and routes mouse input to
// the topmost visible one under the pointer.
#pragma once

#include <vector>

#include "toolkit/Control.h"

enum class TFormBorderStyle { bsNone, bsSizeable };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
    TColor Color = clSilver;
    TFont Font;
    int ClientWidth() const { return Width; }
    int ClientHeight() const { return Height; }
    TNotifyEvent OnCreate;

    // The host window the form lives in, 0 for none. Moving between none and
    // a window re-creates the native window; between two windows re-parents it.
    // A window that is gone, or that the system refuses as a parent, leaves
    // the form with none.
    TWindowHandle ParentWindow() const { return parentWindow_; }
    void SetParentWindow(TWindowHandle window);
    // The window system destroyed the form's window (the host's went first).
    TNotifyEvent OnHandleLost;

    // Controls placed on the form, in creation (stacking) order.
    const std::vector<TControl*>& Controls() const { return controls_; }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    // The topmost visible graphic control at a client point, or null.
    TControl* GraphicControlAt(TPoint client, bool allowDisabled) const;
    // The graphic control (or the form) holding the mouse, or null.
    TControl* MouseCaptureControl() const { return captured_; }

    // Mouse input in client coordinates, from the platform or a test.
    void MouseMoveAt(TShiftState shift, int x, int y);
    void MouseDownAt(TMouseButton button, TShiftState shift, int x, int y);
    void MouseUpAt(TMouseButton button, TShiftState shift, int x, int y);
    void MouseCaptureLost() { captured_ = nullptr; }
    // Repaints a client area, when the form has a window.
    void InvalidateArea(const TRect& area);

    void DestroyHandle() override;
    // The parent window took ours with it: forget that parent too, so a
    // later handle never goes under a dead or reused window.
    void HandleLost() override;
    bool SetProperty(std::string_view name, const TPropValue& value) override;
    void AddChildFromLayout(TComponent* child) override;

protected:
    // A form made from a layout runs its OnCreate once the layout is read.
    void LayoutLoaded() override;
    TWindowHandle ParentHandle() override { return parentWindow_; }
    void HandleCreated() override;
    void VisibleChanged() override;

private:
    TControl* MouseTarget(TPoint client) const;

    TWindowHandle parentWindow_ = 0;
    std::vector<TControl*> controls_;
    TControl* captured_ = nullptr;
    bool clickPending_ = false;
};
