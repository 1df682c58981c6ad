// Loads a plugin module and resolves its one export. Each reason a module
// cannot be used ends in a TCommandError(ExitBadModule) that says which.
#pragma once

#include <windows.h>

#include <string>

#include "host/drive/RawPlug.h"

// Whether the module once at Handle has left the process, at once or within
// a while, this thread serving its messages meanwhile: a module may give
// back a reference of its own on itself from a pool thread once nothing of
// it is left.
inline constexpr int kUnloadPatienceMs = 2000;
bool ModuleUnloadedWithin(HMODULE handle, int milliseconds = kUnloadPatienceMs);

class TPluginModule {
public:
    explicit TPluginModule(const std::string& path);
    ~TPluginModule();
    TPluginModule(const TPluginModule&) = delete;
    TPluginModule& operator=(const TPluginModule&) = delete;

    const std::string& Path() const { return path_; }
    HMODULE Handle() const { return module_; }
    TCreatePlugInstance CreatePlugInstance() const { return create_; }

private:
    std::string path_;
    HMODULE module_ = nullptr;
    TCreatePlugInstance create_ = nullptr;
};
