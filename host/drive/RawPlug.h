// A plugin object as the host sees it: 148 bytes and a table of 18 stdcall
// entries, read and called through raw memory only, by entry index. It knows
// nothing of the module's own classes, so a table that moved would show here.
#pragma once

#include <cstdint>
#include <cstring>

#include "sdk/CallingConvention.h"
#include "sdk/ComStream.h"

struct TKestroPlugHost;

// The module's one export, as the host resolves it.
using TCreatePlugInstance = void*(KESTRO_CALL*)(TKestroPlugHost* host, int32_t tag);

class TRawPlug {
public:
    explicit TRawPlug(void* object) : bytes_(static_cast<uint8_t*>(object)) {}

    static constexpr int kEntries = 18;

    void* Address() const { return bytes_; }
    uint32_t Word(int offset) const {
        uint32_t v;
        std::memcpy(&v, bytes_ + offset, 4);
        return v;
    }
    void* const* Table() const { return reinterpret_cast<void* const*>(static_cast<uintptr_t>(Word(0))); }
    // The address of the module's information record.
    uint32_t PlugInfo() const { return Word(8); }
    // The editor's window as of the last CMD_ShowEditor.
    uint32_t EditorWindow() const { return Word(12); }
    // The first of bytes 16..147 that is not zero, or -1.
    int FirstNonZeroHostByte() const {
        for (int i = 16; i < 148; ++i)
            if (bytes_[i] != 0) return i;
        return -1;
    }

    void Destroy() const { Call<void>(0); }
    int32_t HostCommand(int32_t c, int32_t i, int32_t v) const { return Call<int32_t>(1, c, i, v); }
    void IdleTick() const { Call<void>(2); }
    void PersistState(IStream* s, int32_t save) const { Call<void>(3, s, save); }
    void QueryName(int32_t s, int32_t i, int32_t v, char* b) const { Call<void>(4, s, i, v, b); }
    int32_t HostEvent(int32_t e, int32_t v, int32_t f) const { return Call<int32_t>(5, e, v, f); }
    int32_t HandleParam(int32_t i, int32_t v, int32_t f) const { return Call<int32_t>(6, i, v, f); }
    void Entry7(int32_t a, int32_t b, int32_t c) const { Call<void>(7, a, b, c); }

private:
    template <typename R, typename... A>
    R Call(int entry, A... args) const {
        using Fn = R(KESTRO_CALL*)(void*, A...);
        return reinterpret_cast<Fn>(Table()[entry])(bytes_, args...);
    }

    uint8_t* bytes_;
};
