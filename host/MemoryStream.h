// An IStream over a byte vector: what the host lends PersistState, in tests
// and for state files. It can be told to deliver short reads or to fail, and
// it records every Read and Write the plugin makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/CallingConvention.h"
#include "sdk/ComStream.h"

class TMemoryStream final : public IStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    // The stream's contents; Read and Write work at Position.
    std::vector<uint8_t> Bytes;
    size_t Position = 0;

    // A short stream: each Read delivers at most this many bytes.
    std::optional<ULONG> ReadLimit;
    // Failing calls return an error. A failing Read still delivers what it
    // got and says how much, as a stream that faults partway does; a
    // failing Write stores nothing.
    bool FailReads = false;
    bool FailWrites = false;

    struct TTransfer {
        enum class Op { Read, Write };
        Op op = Op::Read;
        ULONG count = 0;           // bytes asked for
        bool nullCountPointer = false;
        ULONG transferred = 0;     // bytes actually moved
        bool operator==(const TTransfer&) const = default;
    };
    const std::vector<TTransfer>& Transfers() const { return transfers_; }
    int ReadCalls() const;
    int WriteCalls() const;
    // AddRef minus Release; the stream is never freed by Release.
    int RefCount() const { return refCount_; }

    // State files. On failure they return false and say why in error. A
    // file to load must be a regular file of exactly `size` bytes, and no
    // more than that is read.
    bool LoadFile(const std::string& path, size_t size, std::string& error);
    bool SaveFile(const std::string& path, std::string& error) const;

#ifdef _WIN32
    HRESULT KESTRO_CALL QueryInterface(REFIID iid, void** object) override;
#else
    HRESULT KESTRO_CALL QueryInterface(const void* iid, void** object) override;
#endif
    ULONG KESTRO_CALL AddRef() override;
    ULONG KESTRO_CALL Release() override;
    HRESULT KESTRO_CALL Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT KESTRO_CALL Write(const void* buffer, ULONG count, ULONG* written) override;

#ifdef _WIN32
    // The rest of the real interface, which no plugin of ours uses.
    HRESULT KESTRO_CALL Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT KESTRO_CALL SetSize(ULARGE_INTEGER size) override;
    HRESULT KESTRO_CALL CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                               ULARGE_INTEGER* written) override;
    HRESULT KESTRO_CALL Commit(DWORD flags) override;
    HRESULT KESTRO_CALL Revert() override;
    HRESULT KESTRO_CALL LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                   DWORD type) override;
    HRESULT KESTRO_CALL UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                     DWORD type) override;
    HRESULT KESTRO_CALL Stat(STATSTG* stat, DWORD flags) override;
    HRESULT KESTRO_CALL Clone(IStream** clone) override;
#endif

private:
    std::vector<TTransfer> transfers_;
    int refCount_ = 0;
};
