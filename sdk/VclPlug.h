// The layer between the host boundary and a plugin built on the toolkit:
// host link, application binding, hint forwarding, the editor's ownership
// and the services every such plugin needs.
#pragma once

#include <string>

#include "sdk/PlugClass.h"
#include "toolkit/Form.h"
#include "toolkit/Menus.h"

class TVclKestroPlug : public TKestroPlug {
public:
    TVclKestroPlug(int32_t Tag, TKestroPlugHost* Host);

    // [host thread; live] Restores the hint chain, frees the editor, ends the instance.
    void KESTRO_CALL DestroyInstance() override;
    // [host UI thread, idle time; live] Refreshes the hint under the pointer.
    void KESTRO_CALL IdleTick() override;
    // [any thread; live] Answers 0, changes nothing.
    int32_t KESTRO_CALL HostEvent(int32_t Event, int32_t Value, int32_t Flags) override;

    // Application.OnHint: sends the long part of the application's hint.
    void ForwardHint(TObject* Sender);
    // Stores every parameter again and moves its control, through the table.
    void ApplyAllParams();
    // Shows Value * 100 / Range, truncated, followed by "%".
    void ShowPercentHint(int32_t Value, int32_t Range);
    // Replaces Menu's items after the first KeepCount with the host's entries.
    void FillParamMenu(TMenuItem* Menu, int32_t ParamIndex, int32_t KeepCount, TNotifyEvent ClickHandler);

    TKestroPlugHost* Host = nullptr;
    TForm* EditorForm = nullptr;
    TNotifyEvent SavedOnHint;
    std::string HostText;

private:
    TNotifyEvent MyHintHandler();
    void LeaveHintChain();
};

// The layer's unload step: detaches the toolkit from the host's window.
void VclPlugModuleUnload();
