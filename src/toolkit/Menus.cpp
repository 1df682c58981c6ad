#include "toolkit/Menus.h"

#include <algorithm>

#include "toolkit/Platform.h"

TMenuItem::~TMenuItem() {
    for (TMenuItem* item : items_) item->parentItem_ = nullptr;
    if (parentItem_ != nullptr) {
        auto& siblings = parentItem_->items_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TMenuItem::Add(TMenuItem* item) {
    if (item->parentItem_ != nullptr) throw std::runtime_error("menu item is already in a menu");
    item->parentItem_ = this;
    items_.push_back(item);
}

void TMenuItem::Delete(int i) {
    if (i < 0 || i >= Count()) throw std::out_of_range("menu item index out of range");
    items_[i]->parentItem_ = nullptr;
    items_.erase(items_.begin() + i);
}

void TMenuItem::Click() {
    if (Enabled && OnClick) OnClick(this);
}

bool TMenuItem::SetProperty(std::string_view name, const TPropValue& value) {
    if (name == "Caption") Caption = value.Str();
    else if (name == "Checked") Checked = value.Bool();
    else if (name == "Enabled") Enabled = value.Bool();
    else if (name == "OnClick") OnClick = LayoutEvent<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value);
    return true;
}

void TMenuItem::AddChildFromLayout(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (item == nullptr) return TComponent::AddChildFromLayout(child);  // refuses anything else
    Add(item);
}

TPopupMenu::TPopupMenu(TComponent* Owner) : TComponent(Owner), items_(new TMenuItem(this)) {}

TPopupMenu::~TPopupMenu() { SetPopupComponent(nullptr); }

void TPopupMenu::SetPopupComponent(TComponent* component) {
    if (popupComponent_ != nullptr) RemoveFreeNotification(popupComponent_);
    popupComponent_ = component;
    if (popupComponent_ != nullptr) FreeNotification(popupComponent_);
}

void TPopupMenu::PopupFor(TComponent* Component, TPoint screen, TWindowHandle owner) {
    if (open_.exchange(true)) return;
    struct TClose {
        std::atomic<bool>& open;
        ~TClose() { open = false; }
    } const close{open_};
    SetPopupComponent(Component);
    if (OnPopup) OnPopup(this);
    if (TMenuItem* chosen = platform::TrackPopupMenu(*items_, screen, owner)) chosen->Click();
}

bool TPopupMenu::SetProperty(std::string_view name, const TPropValue& value) {
    if (name != "OnPopup") return TComponent::SetProperty(name, value);
    OnPopup = LayoutEvent<TNotifyEvent>(value);
    return true;
}

void TPopupMenu::AddChildFromLayout(TComponent* child) {
    if (dynamic_cast<TMenuItem*>(child) == nullptr) return TComponent::AddChildFromLayout(child);  // refuses
    items_->Add(static_cast<TMenuItem*>(child));
}

void TPopupMenu::Notification(TComponent* Gone) {
    if (Gone == popupComponent_) popupComponent_ = nullptr;
}
