// Controls: components with a place on a form. Graphic controls (images,
// labels) are painted by their form; windowed ones have native windows.
#pragma once

#include <memory>

#include "toolkit/Component.h"
#include "toolkit/Platform.h"

class TForm;
class TPopupMenu;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* Owner) : TComponent(Owner) {}
    ~TControl() override;

    int Left = 0, Top = 0, Width = 0, Height = 0;
    TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Visible, and so is the form it is on, if any.
    bool Showing() const;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled = true;
    std::string Hint;

    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    TForm* Parent() const { return parent_; }
    void SetParent(TForm* parent);

    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;

    // Input, as the form routes it.
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    // The user asked for the context menu at a screen point.
    void ContextPopup(TPoint screen);

    virtual bool IsWindowed() const { return false; }
    bool SetProperty(std::string_view name, const TPropValue& value) override;

protected:
    void Notification(TComponent* Gone) override;
    virtual void VisibleChanged();
    virtual void BoundsChanged();
    // Repaints the control's area on its form (graphic controls).
    void Repaint();

private:
    bool visible_ = true;
    TPopupMenu* popupMenu_ = nullptr;
    TForm* parent_ = nullptr;
};

// A control with a native window, made when first needed and mirroring the model.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* Owner) : TControl(Owner) {}
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }
    // The native window, made now if there is none.
    TWindowHandle Handle();
    bool HandleAllocated() const { return peer_ != nullptr; }
    virtual void DestroyHandle();
    // Brings the native window, if any, up to date at once, including what
    // it puts off while ticks run.
    void Update() { SyncPeer(); }
    // The window system destroyed the native window (with its parent, say):
    // forget it, to be made again when next needed. The peer has already
    // let go of the dead handle, so nothing touches it.
    virtual void HandleLost() { ForgetPeer(); }
    int TabOrder = 0;
    bool SetProperty(std::string_view name, const TPropValue& value) override;

protected:
    // The window the native window goes under.
    virtual TWindowHandle ParentHandle();
    // Tells the native window, if any, that the model changed.
    void SyncPeer() {
        if (peer_ != nullptr) peer_->Sync();
    }
    platform::TWindowPeer* Peer() const { return peer_.get(); }
    void VisibleChanged() override { SyncPeer(); }
    void BoundsChanged() override { SyncPeer(); }
    virtual void HandleCreated() {}

private:
    void ForgetPeer();
    std::unique_ptr<platform::TWindowPeer> peer_;
    TWindowHandle handle_ = 0;
};

// Finds our windowed control behind a native window.
TWinControl* FindControl(TWindowHandle window);
