// The module's reference on itself: one more on the loader's count, given
// back from a pool thread's callback by the call made for exactly that,
// which frees the library once the callback has returned out of the module.
// The thread that gave the reference up is still on its way out of the
// module's frames then: the callback waits until that thread has handed it
// over, after which the thread runs only the few instructions that return
// to its caller, and then a while more for them, so that a thread preempted
// there is not returned into an unloaded module. The thread itself is not
// suspended or looked at: a host thread stopped by the module could be the
// one that ends the process.
#include <atomic>
#include <new>

#include "toolkit/Platform.h"
#include "toolkit/win32/Win32.h"

namespace {

constexpr DWORD kWayOutMs = 20;

struct TLeaver {
    std::atomic<bool> submitted{false};  // nothing but the way out is left
};

void CALLBACK GiveBack(PTP_CALLBACK_INSTANCE instance, void* context) {
    auto* leaver = static_cast<TLeaver*>(context);
    while (!leaver->submitted.load()) Sleep(0);
    delete leaver;
    Sleep(kWayOutMs);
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
void GiveBackModuleReference() {
    auto* leaver = new (std::nothrow) TLeaver;
    if (leaver == nullptr) return;
    if (!TrySubmitThreadpoolCallback(GiveBack, leaver, nullptr)) {
        delete leaver;
        return;
    }
    leaver->submitted = true;
}

}  // namespace platform
