// The module's entry: the export, and the load and unload steps in their order.
#include "KestroPlug.h"

#include "lfo/SynthRes.h"
#include "lfo/TestPlug.h"
#include "sdk/Boundary.h"
#include "sdk/VclPlug.h"
#include "toolkit/Application.h"

#ifdef _WIN32
#include <windows.h>
#endif

// [host thread] Makes a new, independent instance. There is no null result
// for a failure, so a failure here can only end the process.
extern "C" TKestroPlug* KESTRO_CALL CreatePlugInstance(TKestroPlugHost* Host, int32_t Tag) {
    try {
        return new TTestPlug(Tag, Host);
    } catch (...) {
        __builtin_trap();
    }
}

// The toolkit first; the range helpers, the plugin layer (our heap is always
// thread-safe), the menu module, the editor and the plugin have nothing to do.
void ModuleLoad() { StartToolkit(); }

// In reverse: the menu module, if an instance made it, then the layer
// detaches the toolkit from the host's window; the toolkit ends last.
void ModuleUnload() {
    SynthResModuleUnload();
    VclPlugModuleUnload();
    EndToolkit();
}

#ifdef _WIN32
// The C++ run-time linked into the module keeps an emergency pool for
// exceptions that it frees only when asked; unasked, every load of the
// module in a process would leave one behind.
namespace __gnu_cxx {
void __freeres();
}

// The threads library linked into the module keeps a record of each thread
// that used it, with a duplicate of the thread's handle and an event, until
// that thread ends; registering the unwind tables at load makes one for the
// loading thread. The host's thread outlives the module, so the module hands
// the image's TLS callbacks, the run-time's thread-end handlers, the thread
// end they would otherwise never see.
void EndRuntimeThreadRecord(HINSTANCE module) {
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (entry.VirtualAddress == 0) return;
    const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + entry.VirtualAddress);
    for (auto* callback = reinterpret_cast<const PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
         callback != nullptr && *callback != nullptr; ++callback)
        (*callback)(module, DLL_THREAD_DETACH, nullptr);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            Guarded([] { ModuleLoad(); });
            break;
        case DLL_PROCESS_DETACH:
            // At process exit (reserved set) everything is going anyway.
            if (reserved == nullptr) {
                Guarded([] { ModuleUnload(); });
                __gnu_cxx::__freeres();
                EndRuntimeThreadRecord(module);
            }
            break;
    }
    return TRUE;
}
#endif
