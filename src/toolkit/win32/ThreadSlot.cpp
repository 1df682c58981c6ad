// The toolkit's pointer per thread: a TLS index taken when the module loads
// and given back when it ends, so that loads and unloads leave none behind.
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
// Where a process without a free TLS index keeps it: for one thread only.
void* withoutIndex = nullptr;

bool HaveIndex() { return slot.Index() != TLS_OUT_OF_INDEXES; }

}  // namespace

void* ThreadSlot() { return HaveIndex() ? TlsGetValue(slot.Index()) : withoutIndex; }

void SetThreadSlot(void* value) {
    if (HaveIndex()) TlsSetValue(slot.Index(), value);
    else withoutIndex = value;
}

}  // namespace platform
