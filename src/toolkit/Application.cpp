#include "toolkit/Application.h"

#include "toolkit/Form.h"
#include "toolkit/Lock.h"

TApplication* Application = nullptr;

void TApplication::SetHint(const std::string& hint) {
    TNotifyEvent handler;
    {
        const THold hold(ModuleLock);
        if (!ChangeHint(hint)) return;
        handler = OnHint;
    }
    if (handler) handler(this);
}

bool TApplication::ChangeHint(const std::string& hint) {
    if (hint == hint_) return false;
    hint_ = hint;
    return true;
}

void StartToolkit(TResourceTable resources) {
    UseResourceTable(resources);
    Application = new TApplication();
}

void EndToolkit() {
    delete Application;
    Application = nullptr;
    UseResourceTable({});
}

std::string GetLongHint(const std::string& hint) {
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

TControl* FindDragTarget(TPoint screen, bool allowDisabled) {
    const TWindowHandle window = platform::WindowFromPoint(screen);
    TWinControl* control = FindControl(window);
    auto* form = dynamic_cast<TForm*>(control);
    if (form == nullptr) return control;
    TControl* graphic = form->GraphicControlAt(platform::ScreenToClient(window, screen), allowDisabled);
    return graphic != nullptr ? graphic : form;
}

TControl* GetCaptureControl() {
    TWinControl* control = FindControl(platform::GetCaptureWindow());
    auto* form = dynamic_cast<TForm*>(control);
    if (form == nullptr || form->MouseCaptureControl() == nullptr) return control;
    return form->MouseCaptureControl();
}
