// One plugin instance, made through the module's export and ended through
// its table entry 0, which is the only way an instance ends.
#pragma once

#include "host/CommandLine.h"
#include "host/ModuleLoader.h"

class TPlugInstance {
public:
    TPlugInstance(const TPluginModule& module, TKestroPlugHost* host, int32_t tag)
        : plug_(module.CreatePlugInstance()(host, tag)) {
        if (!plug_) throw TCommandError(ExitFailure, "CreatePlugInstance returned no instance");
    }
    ~TPlugInstance() { plug_->DestroyInstance(); }
    TPlugInstance(const TPlugInstance&) = delete;
    TPlugInstance& operator=(const TPlugInstance&) = delete;

    TKestroPlug* operator->() const { return plug_; }
    TKestroPlug* Plug() const { return plug_; }

private:
    TKestroPlug* plug_;
};
