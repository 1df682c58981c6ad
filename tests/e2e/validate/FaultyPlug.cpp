// The real plugin with four faults put in from outside, three through the
// table the host sees: HandleParam ignores PF_NoControllerOut, every show of
// the editor leaks a GDI object, and entry 7 crashes; and every load keeps a
// TLS index. The validator must find each one, and go on with its other
// groups after the crash.
#include <windows.h>

#include "sdk/Def.h"
#include "sdk/PlugClass.h"

extern "C" TKestroPlug* KESTRO_CALL CreatePlugInstance(TKestroPlugHost* Host, int32_t Tag);

namespace {

using THandleParam = int32_t(KESTRO_CALL*)(TKestroPlug* self, int32_t index, int32_t value, int32_t flags);
using THostCommand = int32_t(KESTRO_CALL*)(TKestroPlug* self, int32_t command, int32_t index, int32_t value);

// The copy takes more than the 18 entries: the class's own virtual entries
// (its destructor) follow them, and its type information precedes them.
constexpr int kCopiedBefore = 2, kCopiedEntries = 48;
const void* realTable[kTableEntries];
const void* faultyCopy[kCopiedBefore + kCopiedEntries];
const void** const faultyTable = faultyCopy + kCopiedBefore;

int32_t KESTRO_CALL HandleParamSendingAlways(TKestroPlug* self, int32_t index, int32_t value, int32_t flags) {
    return reinterpret_cast<THandleParam>(realTable[6])(self, index, value, flags & ~PF_NoControllerOut);
}

int32_t KESTRO_CALL HostCommandLeakingABrush(TKestroPlug* self, int32_t command, int32_t index, int32_t value) {
    if (command == CMD_ShowEditor && value != 0) CreateSolidBrush(RGB(1, 2, 3));
    return reinterpret_cast<THostCommand>(realTable[1])(self, command, index, value);
}

[[maybe_unused]] const DWORD indexKeptByEveryLoad = TlsAlloc();

void KESTRO_CALL Entry7Crashing(TKestroPlug*, int32_t, int32_t, int32_t) { *static_cast<volatile int*>(nullptr) = 7; }

template <typename F>
const void* Entry(F function) {
    return reinterpret_cast<const void*>(function);
}

}  // namespace

extern "C" TKestroPlug* KESTRO_CALL FaultyCreatePlugInstance(TKestroPlugHost* host, int32_t tag) {
    TKestroPlug* plug = CreatePlugInstance(host, tag);
    const void* const*& table = *reinterpret_cast<const void* const**>(plug);
    if (faultyTable[0] == nullptr) {
        for (int i = -kCopiedBefore; i < kCopiedEntries; ++i) faultyTable[i] = table[i];
        for (int i = 0; i < kTableEntries; ++i) realTable[i] = table[i];
        faultyTable[1] = Entry(HostCommandLeakingABrush);
        faultyTable[6] = Entry(HandleParamSendingAlways);
        faultyTable[7] = Entry(Entry7Crashing);
    }
    table = faultyTable;
    return plug;
}
