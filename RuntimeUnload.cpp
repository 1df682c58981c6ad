#include "RuntimeUnload.h"

#include <array>

// The C++ run-time keeps an emergency pool for exceptions that it frees
// only when asked.
namespace __gnu_cxx {
void __freeres();
}

namespace {

// TLS indexes a process has: the fixed ones and the expansion slots.
constexpr DWORD kTlsIndexes = TLS_MINIMUM_AVAILABLE + 1024;
using TSlotValues = std::array<void*, kTlsIndexes>;

void ReadSlots(TSlotValues& values) {
    for (DWORD i = 0; i < kTlsIndexes; ++i) values[i] = TlsGetValue(i);
}

// The threads library keeps a record of each thread that used it, with a
// duplicate of the thread's handle and an event, until that thread ends;
// registering the unwind tables at load makes one for the loading thread.
// The host's thread outlives the module, so the image's TLS callbacks, the
// run-time's thread-end handlers, are handed the thread end they would
// otherwise never see.
void EndThreadRecords(HINSTANCE module) {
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

}  // namespace

// The threads library also takes a TLS index at each load and has no code
// that gives it back, which runs a process out of indexes after about a
// thousand loads. Its index is the one whose value, the record, the thread
// end emptied; the module's own index is empty by now, and nothing of the
// run-time that runs after this uses the threads library again.
void ReleaseRuntimeAtUnload(HINSTANCE module) {
    __gnu_cxx::__freeres();
    static TSlotValues before, after;  // kept off the loader's stack
    ReadSlots(before);
    EndThreadRecords(module);
    ReadSlots(after);
    for (DWORD i = 0; i < kTlsIndexes; ++i)
        if (before[i] != nullptr && after[i] == nullptr) TlsFree(i);
}
