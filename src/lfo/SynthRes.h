// The resource module that every editor shares: the controller bar's
// context menu with Reset and the host's own entries.
#pragma once

#include "toolkit/DataModule.h"
#include "toolkit/Menus.h"

class TSynthResModule : public TDataModule {
public:
    TSynthResModule();

    TPopupMenu* ControlMenu = nullptr;
    TMenuItem* mnuControlReset = nullptr;
    TMenuItem* N1 = nullptr;

    void ControlMenuPopup(TObject* Sender);
    void mnuControlResetClick(TObject* Sender);
    void HostMenuItemClick(TObject* Sender);

    std::span<const TPublishedMethod> PublishedMethods() const override;
    void BindFields() override;
};

// The one instance of the loaded module, made by the first plugin instance.
extern TSynthResModule* SynthResModule;
// Made if missing; reused afterwards.
TSynthResModule& EnsureSynthResModule();
// The unload step: releases the module if an instance made it.
void SynthResModuleUnload();
