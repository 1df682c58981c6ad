// Data modules: non-visual roots loaded from a layout resource, found by
// name from other layouts.
#pragma once

#include "toolkit/Component.h"

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* Owner);
    ~TDataModule() override;
    // Its components need no place: owning them is enough.
    void AddChildFromLayout(TComponent*) override {}
};
