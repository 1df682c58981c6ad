// The module's reference on itself: one more on the loader's count, given
// back from a pool thread's callback by the call made for exactly that,
// which frees the library once the callback has returned out of the module.
// The thread that gave the reference up is still on its way out of the
// module's frames then, so the callback first waits until that thread has
// handed over the callback and is seen running outside the module's image:
// from then on it runs none of the module's code, where a thread preempted
// on its last instructions of ours would return into an unloaded module.
#include <atomic>
#include <new>

#include "toolkit/Platform.h"
#include "toolkit/win32/Win32.h"

namespace {

struct TLeaver {
    DWORD thread;
    std::atomic<bool> submitted{false};  // nothing but the way out is left
};

bool InImage(uintptr_t address) {
    const auto base = reinterpret_cast<uintptr_t>(win32::ModuleInstance());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return address >= base && address - base < nt->OptionalHeader.SizeOfImage;
}

// Whether the thread runs outside the module's image; a thread that cannot
// be looked at any more has ended.
bool RunsOutside(HANDLE thread) {
    if (SuspendThread(thread) == static_cast<DWORD>(-1)) return true;
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    const bool read = GetThreadContext(thread, &context) != FALSE;
    ResumeThread(thread);
    return !read || !InImage(context.Eip);
}

void CALLBACK GiveBack(PTP_CALLBACK_INSTANCE instance, void* context) {
    auto* leaver = static_cast<TLeaver*>(context);
    while (!leaver->submitted.load()) Sleep(0);
    const DWORD id = leaver->thread;
    delete leaver;
    if (id != GetCurrentThreadId()) {
        if (HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, id)) {
            while (!RunsOutside(thread)) Sleep(1);
            CloseHandle(thread);
        }
    }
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
// is safe where an unload under a running thread is not. After the hand-over
// the calling thread only returns, through the module's frames, to its
// caller.
void GiveBackModuleReference() {
    auto* leaver = new (std::nothrow) TLeaver{GetCurrentThreadId()};
    if (leaver == nullptr) return;
    if (!TrySubmitThreadpoolCallback(GiveBack, leaver, nullptr)) {
        delete leaver;
        return;
    }
    leaver->submitted = true;
}

}  // namespace platform
