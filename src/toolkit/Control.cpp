#include "toolkit/Control.h"

#include <map>

#include "toolkit/Form.h"
#include "toolkit/Lock.h"
#include "toolkit/Menus.h"

namespace {

// Every thread's windows of ours, guarded by the module lock. A control
// found is used only on its window's thread, which alone can end it.
std::map<TWindowHandle, TWinControl*> handleMap;

}  // namespace

TWinControl* FindControl(TWindowHandle window) {
    const THold hold(ModuleLock);
    const auto it = handleMap.find(window);
    return it == handleMap.end() ? nullptr : it->second;
}

TControl::~TControl() {
    SetPopupMenu(nullptr);
    if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == Left && top == Top && width == Width && height == Height) return;
    Repaint();
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    BoundsChanged();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    VisibleChanged();
}

bool TControl::Showing() const { return visible_ && (parent_ == nullptr || parent_->Visible()); }

void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (popupMenu_ != nullptr) RemoveFreeNotification(popupMenu_);
    popupMenu_ = menu;
    if (popupMenu_ != nullptr) FreeNotification(popupMenu_);
}

void TControl::SetParent(TForm* parent) {
    if (parent == parent_) return;
    if (parent_ != nullptr) parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->InsertControl(this);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::ContextPopup(TPoint screen) {
    if (popupMenu_ == nullptr) return;
    popupMenu_->PopupFor(this, screen, parent_ != nullptr && parent_->HandleAllocated() ? parent_->Handle() : 0);
}

bool TControl::SetProperty(std::string_view name, const TPropValue& value) {
    if (name == "Left") Left = value.Int();
    else if (name == "Top") Top = value.Int();
    else if (name == "Width") Width = value.Int();
    else if (name == "Height") Height = value.Int();
    else if (name == "Visible") SetVisible(value.Bool());
    else if (name == "Enabled") Enabled = value.Bool();
    else if (name == "Hint") Hint = value.Str();
    else if (name == "PopupMenu") SetPopupMenu(LayoutReferenceTo<TPopupMenu>(value.Str(), "TPopupMenu"));
    else if (name == "OnMouseMove") OnMouseMove = LayoutEvent<TMouseMoveEvent>(value);
    else if (name == "OnMouseUp") OnMouseUp = LayoutEvent<TMouseEvent>(value);
    else if (name == "OnClick") OnClick = LayoutEvent<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value);
    return true;
}

void TControl::Notification(TComponent* Gone) {
    if (Gone == popupMenu_) popupMenu_ = nullptr;
}

void TControl::VisibleChanged() { Repaint(); }

void TControl::BoundsChanged() { Repaint(); }

void TControl::Repaint() {
    if (parent_ != nullptr) parent_->InvalidateArea(BoundsRect());
}

TWinControl::~TWinControl() { DestroyHandle(); }

TWindowHandle TWinControl::Handle() {
    if (peer_ == nullptr) {
        peer_ = platform::CreatePeer(*this, ParentHandle());
        handle_ = peer_->Handle();
        {
            const THold hold(ModuleLock);
            handleMap[handle_] = this;
        }
        HandleCreated();
    }
    return handle_;
}

void TWinControl::DestroyHandle() { ForgetPeer(); }

void TWinControl::ForgetPeer() {
    if (peer_ == nullptr) return;
    {
        const THold hold(ModuleLock);
        handleMap.erase(handle_);
    }
    handle_ = 0;
    peer_.reset();
}

bool TWinControl::SetProperty(std::string_view name, const TPropValue& value) {
    if (name == "TabOrder") {
        TabOrder = value.Int();
        return true;
    }
    return TControl::SetProperty(name, value);
}

TWindowHandle TWinControl::ParentHandle() { return Parent() != nullptr ? Parent()->Handle() : 0; }
