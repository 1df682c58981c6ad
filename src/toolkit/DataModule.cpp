#include "toolkit/DataModule.h"

TDataModule::TDataModule(TComponent* Owner) : TComponent(Owner) { RegisterGlobalRoot(this); }

TDataModule::~TDataModule() { UnregisterGlobalRoot(this); }
