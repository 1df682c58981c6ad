#include "toolkit/win32/Win32.h"

#include <vector>

#include "toolkit/Lock.h"

// The linker's symbol at the start of the image: known without a call or a
// lazily made static.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace win32 {

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

namespace {

// The classes this module registered. A DLL's classes outlive it unless it
// removes them, their window procedures pointing into a module that is
// gone; so they go when the module ends (its static objects end at unload,
// after the last instance and so the last window of ours).
class TRegisteredClasses {
public:
    ~TRegisteredClasses() {
        for (const char* name : names_) UnregisterClassA(name, ModuleInstance());
    }
    void Add(const char* name) {
        const THold hold(ModuleLock);
        names_.push_back(name);
    }

private:
    std::vector<const char*> names_;  // guarded by the module lock
};

TRegisteredClasses registeredClasses;

}  // namespace

void RegisterClassOnce(const char* name, WNDPROC proc) {
    WNDCLASSA existing;
    if (GetClassInfoA(ModuleInstance(), name, &existing)) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    if (RegisterClassA(&wc) != 0) registeredClasses.Add(name);
}

}  // namespace win32

namespace platform {

void DebugOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace platform
