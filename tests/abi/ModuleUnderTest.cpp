#include "ModuleUnderTest.h"

#ifdef _WIN32
#include "host/drive/PluginModule.h"

TModuleUnderTest::TModuleUnderTest() : module_(std::make_unique<TPluginModule>(KESTRO_MODULE_PATH)) {
    Create = module_->CreatePlugInstance();
}

TModuleUnderTest::~TModuleUnderTest() = default;
#else
#include "KestroPlug.h"

// Natively the module is linked in: its attach and detach are called here,
// as the loader would.
TModuleUnderTest::TModuleUnderTest() {
    ModuleLoad();
    Create = reinterpret_cast<TCreatePlugInstance>(&CreatePlugInstance);
}

TModuleUnderTest::~TModuleUnderTest() { ModuleUnload(); }
#endif
