// The module as a host sees it: its one export, and nothing else.
#pragma once

#include "sdk/PlugClass.h"

using TCreatePlugInstance = void*(KESTRO_CALL*)(TKestroPlugHost* Host, int32_t Tag);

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
    void* library_ = nullptr;
};
