#include "ModuleUnderTest.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

TModuleUnderTest::TModuleUnderTest() {
    HMODULE m = LoadLibraryA(KESTRO_MODULE_PATH);
    if (m == nullptr) throw std::runtime_error("cannot load " KESTRO_MODULE_PATH);
    library_ = m;
    Create = reinterpret_cast<TCreatePlugInstance>(reinterpret_cast<void*>(GetProcAddress(m, "CreatePlugInstance")));
    if (Create == nullptr) throw std::runtime_error("no CreatePlugInstance");
}

TModuleUnderTest::~TModuleUnderTest() { FreeLibrary(static_cast<HMODULE>(library_)); }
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
