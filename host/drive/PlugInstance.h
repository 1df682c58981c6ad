// One plugin instance, made through the module's export and ended through
// its table entry 0, which is the only way an instance ends.
#pragma once

#include <windows.h>

#include "host/CommandLine.h"
#include "host/drive/PluginModule.h"

// A window handle as it crosses the boundary, a 32-bit value.
inline int32_t WindowValue(HWND window) { return int32_t(reinterpret_cast<uintptr_t>(window)); }
// The editor window an instance reported last.
inline HWND EditorWindowOf(const TRawPlug& plug) { return reinterpret_cast<HWND>(uintptr_t(plug.EditorWindow())); }

class TPlugInstance {
public:
    TPlugInstance(const TPluginModule& module, TKestroPlugHost* host, int32_t tag)
        : plug_(module.CreatePlugInstance()(host, tag)) {
        if (!plug_.Address()) throw TCommandError(ExitFailure, "CreatePlugInstance returned no instance");
    }
    ~TPlugInstance() { plug_.Destroy(); }
    TPlugInstance(const TPlugInstance&) = delete;
    TPlugInstance& operator=(const TPlugInstance&) = delete;

    const TRawPlug* operator->() const { return &plug_; }
    const TRawPlug& Plug() const { return plug_; }
    HWND Editor() const { return EditorWindowOf(plug_); }

private:
    TRawPlug plug_;
};
