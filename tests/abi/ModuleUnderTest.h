// The module as a host sees it: its one export, and nothing else.
#pragma once

#include "host/drive/RawPlug.h"

#ifdef _WIN32
#include <memory>

class TPluginModule;
#endif

// Loads the module (the DLL on Windows; the linked module natively) and
// unloads it when it goes.
class TModuleUnderTest {
public:
    TModuleUnderTest();
    ~TModuleUnderTest();
    TModuleUnderTest(const TModuleUnderTest&) = delete;
    TModuleUnderTest& operator=(const TModuleUnderTest&) = delete;

    TCreatePlugInstance Create = nullptr;

private:
#ifdef _WIN32
    std::unique_ptr<TPluginModule> module_;
#endif
};
