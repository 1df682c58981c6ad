// The module's entry: the export, and the load and unload steps in their order.
#include "KestroPlug.h"

#include "lfo/EditorResources.h"
#include "lfo/SynthRes.h"
#include "lfo/TestPlug.h"
#include "pluglayer/VclPlug.h"
#include "toolkit/Application.h"
#include "toolkit/Guarded.h"
#include "toolkit/ModuleEntry.h"

#ifdef _WIN32
#include "RuntimeUnload.h"
#endif

// [any thread] Makes a new, independent instance. There is no null result
// for a failure, so a failure here can only end the process.
extern "C" TKestroPlug* KESTRO_CALL CreatePlugInstance(TKestroPlugHost* Host, int32_t Tag) {
    TKestroPlug* plug = Guarded("CreatePlugInstance", static_cast<TKestroPlug*>(nullptr), [&] {
        const TModuleEntry entry;  // the host may end other instances inside the creation's query
        return new TTestPlug(Tag, Host);
    });
    if (plug == nullptr) __builtin_trap();
    return plug;
}

// The toolkit first, with the editor's layouts and pictures; the range
// helpers, the plugin layer (our heap is always thread-safe), the menu
// module, the editor and the plugin have nothing to do.
void ModuleLoad() { StartToolkit(EditorResources()); }

// In reverse: the menu module, if an instance made it, then the layer
// detaches the toolkit from the host's window; the toolkit ends last.
void ModuleUnload() {
    SynthResModuleUnload();
    VclPlugModuleUnload();
    EndToolkit();
}

#ifdef _WIN32
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            Guarded("the module's load", [] { ModuleLoad(); });
            break;
        case DLL_PROCESS_DETACH:
            // At process exit (reserved set) everything is going anyway.
            if (reserved == nullptr) {
                Guarded("the module's unload", [] { ModuleUnload(); });
                ReleaseRuntimeAtUnload();
            }
            break;
    }
    return TRUE;
}
#endif
