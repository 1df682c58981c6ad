// Popup menus and their items. The model owns the items; the platform
// shows a native menu made afresh from them for each popup.
#pragma once

#include <atomic>

#include <vector>

#include "toolkit/Component.h"

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* Owner) : TComponent(Owner) {}
    ~TMenuItem() override;

    std::string Caption;  // "-" draws a separator
    bool Checked = false;
    bool Enabled = true;
    TNotifyEvent OnClick;

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_[i]; }
    void Add(TMenuItem* item);
    // Takes the item out of the list; it stays owned by its owner.
    void Delete(int i);
    TMenuItem* ParentItem() const { return parentItem_; }
    bool IsLine() const { return Caption == "-"; }
    void Click();

    bool SetProperty(std::string_view name, const TPropValue& value) override;
    void AddChildFromLayout(TComponent* child) override;

private:
    std::vector<TMenuItem*> items_;
    TMenuItem* parentItem_ = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* Owner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return items_; }
    TNotifyEvent OnPopup;
    // The control the menu was last opened on; forgotten when it goes.
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* component);
    // Opened on Component: runs OnPopup, shows the menu at a screen point
    // and runs the choice. One menu is open at a time: the menu module is
    // shared by every editor, and opening it on a second thread while it is
    // open on another does nothing.
    void PopupFor(TComponent* Component, TPoint screen, TWindowHandle owner);

    bool SetProperty(std::string_view name, const TPropValue& value) override;
    void AddChildFromLayout(TComponent* child) override;

protected:
    void Notification(TComponent* Gone) override;

private:
    TMenuItem* items_;
    TComponent* popupComponent_ = nullptr;
    std::atomic<bool> open_{false};  // on one thread at a time
};
