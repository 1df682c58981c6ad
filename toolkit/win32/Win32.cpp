/*
 * Finds the module this code is linked into and registers window classes under it.
 */
#include "toolkit/win32/Win32.h"

namespace win32 {

HINSTANCE ModuleInstance() {
    static const HINSTANCE instance = [] {
        HMODULE module = nullptr;
        // Looked up by an address in this code, so inside a DLL it yields the DLL's handle, not
        // the executable's.
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&ModuleInstance), &module);
        return module;
    }();
    return instance;
}

void RegisterClassOnce(const char* name, WNDPROC proc) {
    WNDCLASSA existing;
    // A name already registered keeps its first procedure; proc is then ignored.
    if (GetClassInfoA(ModuleInstance(), name, &existing)) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

}  // namespace win32
