// The module's reference on itself: one more on the loader's count, given
// back from a pool thread's callback by the call made for exactly that, which
// frees the library once the callback has returned out of the module.
#include "toolkit/Platform.h"
#include "toolkit/win32/Win32.h"

namespace {

void CALLBACK GiveBack(PTP_CALLBACK_INSTANCE instance, void*) {
    FreeLibraryWhenCallbackReturns(instance, win32::ModuleInstance());
}

}  // namespace

namespace platform {

void TakeModuleReference() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&TakeModuleReference),
                       &module);
}

// Without a pool thread the reference stays: the module stays loaded, which
// is safe where an unload under a running thread is not.
void GiveBackModuleReference() { TrySubmitThreadpoolCallback(GiveBack, nullptr, nullptr); }

}  // namespace platform
