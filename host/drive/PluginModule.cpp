#include "host/drive/PluginModule.h"

#include "host/CommandLine.h"
#include "host/ModuleImage.h"
#include "host/drive/MessagePump.h"

namespace {

// Some of the loader's messages name the module ("Bad EXE format for %1").
std::string SystemMessage(DWORD error, const std::string& path) {
    char* text = nullptr;
    DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(path.c_str())};
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr,
        error, 0, reinterpret_cast<char*>(&text), 0, reinterpret_cast<va_list*>(inserts));
    std::string message = length ? std::string(text, length) : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return (message.empty() ? "" : message + " ") + "(error " + std::to_string(error) + ")";
}

// The loader searches system folders for a bare name; a plugin is always a file.
std::string FullPath(const std::string& path) {
    char full[MAX_PATH * 4];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length && length < sizeof full ? std::string(full, length) : path;
}

}  // namespace

TPluginModule::TPluginModule(const std::string& path) : path_(path) {
    auto fail = [&](const std::string& reason) {
        throw TCommandError(ExitBadModule, "cannot load module '" + path_ + "': " + reason);
    };
    if (std::string problem = ModuleFileProblem(path); !problem.empty()) fail(problem);
    // No error dialogs from the loader: a test may be watching.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryA(FullPath(path).c_str());
    DWORD error = GetLastError();
    SetErrorMode(oldMode);
    if (!module_) fail("the loader refused it: " + SystemMessage(error, path_));
    create_ = reinterpret_cast<TCreatePlugInstance>(
        reinterpret_cast<void*>(GetProcAddress(module_, "CreatePlugInstance")));
    if (!create_) {
        FreeLibrary(module_);
        fail("it has no export 'CreatePlugInstance'");
    }
}

TPluginModule::~TPluginModule() { FreeLibrary(module_); }

bool ModuleUnloadedWithin(HMODULE handle, int milliseconds) {
    for (int waited = 0;; waited += 5) {
        HMODULE still = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(handle), &still);
        if (still == nullptr) return true;
        if (waited >= milliseconds) return false;
        DeliverFor(5);
    }
}
