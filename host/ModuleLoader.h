// Loads a plugin module and resolves its one export. Each reason a module
// cannot be used ends in a TCommandError(ExitBadModule) that says which.
#pragma once

#include <windows.h>

#include <string>

#include "sdk/PlugClass.h"

using TCreatePlugInstance = TKestroPlug*(KESTRO_CALL*)(TKestroPlugHost* host, int32_t tag);

class TPluginModule {
public:
    explicit TPluginModule(const std::string& path);
    ~TPluginModule();
    TPluginModule(const TPluginModule&) = delete;
    TPluginModule& operator=(const TPluginModule&) = delete;

    const std::string& Path() const { return path_; }
    TCreatePlugInstance CreatePlugInstance() const { return create_; }

private:
    std::string path_;
    HMODULE module_ = nullptr;
    TCreatePlugInstance create_ = nullptr;
};
