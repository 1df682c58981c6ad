// The toolkit's pointer and the module's depth per thread: TLS indexes taken
// when the module loads and given back when it ends, so that loads and
// unloads leave none behind.
#include "toolkit/Platform.h"
#include "toolkit/win32/Win32.h"

namespace platform {

namespace {

class TTlsIndex {
public:
    TTlsIndex() : index_(TlsAlloc()) {}
    ~TTlsIndex() {
        if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
    }
    TTlsIndex(const TTlsIndex&) = delete;
    TTlsIndex& operator=(const TTlsIndex&) = delete;
    DWORD Index() const { return index_; }

private:
    DWORD index_;
};

TTlsIndex slot;
TTlsIndex depthSlot;
// Where a process without a free TLS index keeps them: for one thread only.
void* withoutIndex = nullptr;
int depthWithoutIndex = 0;

bool HaveIndex() { return slot.Index() != TLS_OUT_OF_INDEXES; }
bool HaveDepthIndex() { return depthSlot.Index() != TLS_OUT_OF_INDEXES; }

}  // namespace

void* ThreadSlot() { return HaveIndex() ? TlsGetValue(slot.Index()) : withoutIndex; }

void SetThreadSlot(void* value) {
    if (HaveIndex()) TlsSetValue(slot.Index(), value);
    else withoutIndex = value;
}

int ModuleDepth() {
    return HaveDepthIndex() ? static_cast<int>(reinterpret_cast<intptr_t>(TlsGetValue(depthSlot.Index())))
                            : depthWithoutIndex;
}

void SetModuleDepth(int depth) {
    if (HaveDepthIndex()) TlsSetValue(depthSlot.Index(), reinterpret_cast<void*>(static_cast<intptr_t>(depth)));
    else depthWithoutIndex = depth;
}

}  // namespace platform
