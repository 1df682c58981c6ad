/*
 * Implements a COM-style stream over a byte vector, with file loading and saving beside it. Read
 * and Write share Bytes and Position, so a read after a write continues where the write ended
 * unless Position is changed. Each transfer is also logged with its requested and actual size, and
 * the call counts come from that log. ReadLimit, FailReads and FailWrites make the stream deliver
 * short or report faults on demand. LoadFile replaces the contents only after all its checks pass.
 */
#include "host/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/Utf8.h"

namespace {

#ifdef _WIN32
constexpr HRESULT kOk = S_OK;
constexpr HRESULT kShort = S_FALSE;
constexpr HRESULT kNoInterface = E_NOINTERFACE;
constexpr HRESULT kNotImplemented = E_NOTIMPL;
constexpr HRESULT kReadFault = STG_E_READFAULT;
constexpr HRESULT kWriteFault = STG_E_WRITEFAULT;
#else
// The same numeric values as the Windows constants, so callers see identical results on both
// platforms.
constexpr HRESULT kOk = 0;
constexpr HRESULT kShort = 1;
constexpr HRESULT kNoInterface = HRESULT(0x80004002);
constexpr HRESULT kReadFault = HRESULT(0x8003001E);
constexpr HRESULT kWriteFault = HRESULT(0x8003001D);
#endif

void SetCount(ULONG* count, ULONG value) {
    // COM lets a caller pass null when it does not want the count.
    if (count) *count = value;
}

}  // namespace

int TMemoryStream::ReadCalls() const {
    return int(std::count_if(transfers_.begin(), transfers_.end(),
                             [](const TTransfer& t) { return t.op == TTransfer::Op::Read; }));
}

// The log holds reads and writes only, so what is not a read is a write.
int TMemoryStream::WriteCalls() const { return int(transfers_.size()) - ReadCalls(); }

HRESULT KESTRO_CALL TMemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
    // Logged before anything can fail, so faulting calls count too. The reference stays valid
    // because nothing else is appended during the call.
    TTransfer& transfer =
        transfers_.emplace_back(TTransfer{TTransfer::Op::Read, count, read == nullptr, 0});
    // A Position beyond the end gives 0 available bytes instead of wrapping around below zero.
    size_t available = Bytes.size() - std::min(Position, Bytes.size());
    // With 10 bytes asked for, 6 left and a ReadLimit of 4, 4 bytes are copied and the result is
    // kShort.
    size_t n = std::min<size_t>({count, available, ReadLimit.value_or(count)});
    if (n > 0) std::memcpy(buffer, Bytes.data() + Position, n);
    Position += n;
    transfer.transferred = ULONG(n);
    SetCount(read, ULONG(n));
    // The fault is reported after the copy: the buffer, the count and Position have already
    // changed.
    if (FailReads) return kReadFault;
    // A request for 0 bytes is met in full and answers kOk, even at the end.
    return n == count ? kOk : kShort;
}

HRESULT KESTRO_CALL TMemoryStream::Write(const void* buffer, ULONG count, ULONG* written) {
    TTransfer& transfer =
        transfers_.emplace_back(TTransfer{TTransfer::Op::Write, count, written == nullptr, 0});
    // Zeroed first, so a failing write reports nothing written; its log entry keeps 0 as well.
    SetCount(written, 0);
    if (FailWrites) return kWriteFault;
    // Grows but never shrinks. With 4 bytes held, Position 6 and a count of 2, the size becomes 8
    // and bytes 4 and 5 are zero.
    if (Bytes.size() < Position + count) Bytes.resize(Position + count);
    if (count > 0) std::memcpy(Bytes.data() + Position, buffer, count);
    Position += count;
    transfer.transferred = count;
    SetCount(written, count);
    return kOk;
}

// The count is bookkeeping that callers can observe; it does not control the object's lifetime.
ULONG KESTRO_CALL TMemoryStream::AddRef() { return ULONG(++refCount_); }

// The host owns the stream (usually on its stack), so the last Release frees nothing.
ULONG KESTRO_CALL TMemoryStream::Release() { return ULONG(--refCount_); }

#ifdef _WIN32
HRESULT KESTRO_CALL TMemoryStream::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) ||
        IsEqualIID(iid, IID_IStream)) {
        *object = static_cast<IStream*>(this);
        // COM requires a successful query to hand out a counted reference, which the caller later
        // releases.
        AddRef();
        return kOk;
    }
    *object = nullptr;
    return kNoInterface;
}

// From here to Clone the rest of IStream is refused, so a caller can only read or write onward
// from Position.
HRESULT KESTRO_CALL TMemoryStream::Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) {
    return kNotImplemented;
}
HRESULT KESTRO_CALL TMemoryStream::SetSize(ULARGE_INTEGER) { return kNotImplemented; }
HRESULT KESTRO_CALL TMemoryStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                          ULARGE_INTEGER*) {
    return kNotImplemented;
}
HRESULT KESTRO_CALL TMemoryStream::Commit(DWORD) { return kNotImplemented; }
HRESULT KESTRO_CALL TMemoryStream::Revert() { return kNotImplemented; }
HRESULT KESTRO_CALL TMemoryStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return kNotImplemented;
}
HRESULT KESTRO_CALL TMemoryStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return kNotImplemented;
}
HRESULT KESTRO_CALL TMemoryStream::Stat(STATSTG*, DWORD) { return kNotImplemented; }
HRESULT KESTRO_CALL TMemoryStream::Clone(IStream**) { return kNotImplemented; }
#else
// The native stand-in has no interface identifiers to answer.
HRESULT KESTRO_CALL TMemoryStream::QueryInterface(const void*, void** object) {
    if (object) *object = nullptr;
    return kNoInterface;
}
#endif

bool TMemoryStream::LoadFile(const std::string& path, size_t size, std::string& error) {
    std::error_code failed;
    // The error code overload does not throw; a missing path passes the directory test and fails
    // at the open below.
    const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(path), failed);
    const std::string quoted = "'" + path + "'";
    if (std::filesystem::is_directory(status)) {
        error = quoted + " is a directory, not a state file";
        return false;
    }
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file) {
        error = "cannot open " + quoted + " for reading";
        return false;
    }
    // Under Wine a device opens, but has no status at all.
    if (!std::filesystem::is_regular_file(status)) {
        error = quoted + " is a device or a pipe, not a state file";
        return false;
    }
    const uintmax_t length = std::filesystem::file_size(PathFromUtf8(path), failed);
    // When the size cannot be read, this check is skipped, and the set error code makes the test
    // after the read refuse the file.
    if (!failed && length != size) {
        error = quoted + " holds " + std::to_string(length) + (length == 1 ? " byte" : " bytes") +
                ", not a state of " + std::to_string(size);
        return false;
    }
    std::vector<uint8_t> bytes(size + 1);  // one more shows a file that grew
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // Reading a file of the right size hits its end and sets failbit, so only bad() and the count
    // are tested. For a size of 4, a file grown to 5 bytes yields 5 and is refused.
    if (failed || file.bad() || size_t(file.gcount()) != size) {
        error = "cannot read " + std::to_string(size) + " bytes from " + quoted;
        return false;
    }
    // Drops the extra probe byte, so Bytes holds exactly size bytes.
    bytes.pop_back();
    Bytes = std::move(bytes);
    Position = 0;
    return true;
}

bool TMemoryStream::SaveFile(const std::string& path, std::string& error) const {
    // Truncation happens on opening, so a later failure does not leave the previous contents in
    // place.
    std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    // Closed explicitly because buffered bytes may reach the disk only now; the destructor would
    // swallow that error.
    if (file) file.close();
    if (!file) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}
