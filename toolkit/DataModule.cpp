/*
 * Registers each data module as a global root from construction to destruction, and fills it from
 * a layout found by name among the embedded resources.
 */
#include "toolkit/DataModule.h"

#include "toolkit/LayoutReader.h"
#include "toolkit/Resources.h"

TDataModule::TDataModule(TComponent* Owner) : TComponent(Owner) { RegisterGlobalRoot(this); }

TDataModule::~TDataModule() { UnregisterGlobalRoot(this); }

void TDataModule::LoadLayout(const char* resourceName) {
    const TEmbeddedResource* r = FindEmbeddedResource(resourceName);
    if (r == nullptr) throw std::runtime_error(std::string("no layout ") + resourceName);
    ReadLayout(*this, std::string(reinterpret_cast<const char*>(r->Data), r->Size));
}
