/*
 * Loads a plugin module, finds its CreatePlugInstance export and unloads it again with the object.
 * The constructor either leaves both the module and the export ready or throws TCommandError with
 * a readable reason. ModuleUnloadedWithin checks separately whether a module has really left the
 * process.
 */
#include "host/drive/PluginModule.h"

#include "host/CommandLine.h"
#include "host/ModuleImage.h"
#include "host/drive/MessagePump.h"
#include "host/Utf8.h"

namespace {

// Some of the loader's messages name the module ("Bad EXE format for %1").
std::string SystemMessage(DWORD error, const std::string& path) {
    wchar_t* text = nullptr;
    const std::wstring widePath = Wide(path);
    DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(widePath.c_str())};
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so LocalFree must release it. ARGUMENT_ARRAY makes it read inserts as a plain
    // array, where %1 is the path.
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, reinterpret_cast<va_list*>(inserts));
    std::string message = length ? Utf8(std::wstring(text, length)) : "";
    LocalFree(text);
    // Strips the line end and full stop so the error number can follow: "Access is denied (error
    // 5)".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return (message.empty() ? "" : message + " ") + "(error " + std::to_string(error) + ")";
}

// The loader searches system folders for a bare name; a plugin is always a file.
std::wstring FullPath(const std::string& path) {
    const std::wstring wide = Wide(path);
    wchar_t full[MAX_PATH * 4];
    DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH * 4, full, nullptr);
    // A length at or above the buffer size means the path did not fit; the path is then used as
    // given.
    return length && length < MAX_PATH * 4 ? std::wstring(full, length) : wide;
}

}  // namespace

TPluginModule::TPluginModule(const std::string& path) : path_(path) {
    auto fail = [&](const std::string& reason) {
        throw TCommandError(ExitBadModule, "cannot load module '" + path_ + "': " + reason);
    };
    if (std::string problem = ModuleFileProblem(path); !problem.empty()) fail(problem);
    // No error dialogs from the loader: a test may be watching.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryW(FullPath(path).c_str());
    // Read before the error mode is restored, as a later system call may overwrite it.
    DWORD error = GetLastError();
    SetErrorMode(oldMode);
    if (!module_) fail("the loader refused it: " + SystemMessage(error, path_));
    create_ = reinterpret_cast<TCreatePlugInstance>(
        reinterpret_cast<void*>(GetProcAddress(module_, "CreatePlugInstance")));
    if (!create_) {
        // A constructor that throws never gets its destructor run, so the module is released here.
        FreeLibrary(module_);
        fail("it has no export 'CreatePlugInstance'");
    }
}

TPluginModule::~TPluginModule() { FreeLibrary(module_); }

// Checks at once and then about every 5 ms, delivering messages in between. With 12 ms it checks
// at 0, 5, 10 and 15 before giving up.
bool ModuleUnloadedWithin(HMODULE handle, int milliseconds) {
    for (int waited = 0;; waited += 5) {
        HMODULE still = nullptr;
        // Looks the module up by its base address without adding a reference, so the check itself
        // cannot keep it loaded.
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(handle), &still);
        if (still == nullptr) return true;
        if (waited >= milliseconds) return false;
        DeliverFor(5);
    }
}
