// The host's memory stream: what it delivers, how it fails, what it records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/MemoryStream.h"

namespace {

using Op = TMemoryStream::TTransfer::Op;
using Bytes = std::vector<uint8_t>;

// Reads through the interface pointer, as the plugin does.
HRESULT ReadThrough(IStream& stream, uint8_t* buffer, ULONG count, ULONG* read) {
    return stream.Read(buffer, count, read);
}

// The count is passed as null on the write and as a pointer on the read, and the record must tell
// the two apart.
TEST(MemoryStreamTest, WriteThenReadBackRecordsEachTransfer) {
    TMemoryStream stream;
    // The number 500 as a 32-bit value, low byte first.
    const uint8_t block[4] = {0xf4, 0x01, 0x00, 0x00};
    IStream& plugSide = stream;
    EXPECT_EQ(plugSide.Write(block, 4, nullptr), 0);
    EXPECT_EQ(stream.Bytes, Bytes(block, block + 4));

    // Reads begin at Position, so it goes back to the first byte.
    stream.Position = 0;
    uint8_t back[4] = {};
    // 99 is no possible count here, so a read that left the variable alone would show.
    ULONG read = 99;
    EXPECT_EQ(ReadThrough(stream, back, 4, &read), 0);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(Bytes(back, back + 4), stream.Bytes);

    using T = TMemoryStream::TTransfer;
    // The third field is true for the write, which passed no pointer for the count, and false for
    // the read.
    EXPECT_EQ(stream.Transfers(), (std::vector<T>{{Op::Write, 4, true, 4}, {Op::Read, 4, false, 4}}));
    EXPECT_EQ(stream.WriteCalls(), 1);
    EXPECT_EQ(stream.ReadCalls(), 1);
}

// Every case asks for 4 bytes. A full read returns 0, a short one a positive code, and a failing
// one a negative code.
TEST(MemoryStreamTest, ShortAndFailingReads) {
    struct Case {
        const char* name;
        Bytes contents;
        std::optional<ULONG> limit;
        bool fail;
        ULONG delivered;
        bool ok;  // a full read
    };
    // The first case holds 5 bytes to show that a read stops at the count asked for. The failing
    // read still delivers its 4 bytes and their count, so only the result tells it from a full
    // one.
    const Case cases[] = {
        {"whole block", {1, 2, 3, 4, 5}, std::nullopt, false, 4, true},
        {"stream ends early", {1, 2}, std::nullopt, false, 2, false},
        {"empty stream", {}, std::nullopt, false, 0, false},
        {"short read", {1, 2, 3, 4}, 3, false, 3, false},
        {"failing read", {1, 2, 3, 4}, std::nullopt, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream(c.contents);
        stream.ReadLimit = c.limit;
        stream.FailReads = c.fail;
        // The 9s show which bytes the read left untouched beyond those delivered.
        uint8_t buffer[4] = {9, 9, 9, 9};
        ULONG read = 99;
        HRESULT result = ReadThrough(stream, buffer, 4, &read);
        EXPECT_EQ(read, c.delivered);
        EXPECT_EQ(result == 0, c.ok);
        EXPECT_EQ(result < 0, c.fail);
        for (ULONG i = 0; i < 4; ++i)
            EXPECT_EQ(buffer[i], i < c.delivered ? c.contents[i] : 9) << "byte " << i;
        EXPECT_EQ(stream.Position, c.delivered);
        ASSERT_EQ(stream.Transfers().size(), 1u);
        EXPECT_EQ(stream.Transfers()[0].transferred, c.delivered);
    }
}

// The failed call is still recorded, with 0 bytes transferred, and sets the caller's count to 0.
TEST(MemoryStreamTest, FailingWriteStoresNothing) {
    TMemoryStream stream({7});
    stream.FailWrites = true;
    const uint8_t block[4] = {1, 2, 3, 4};
    ULONG written = 99;
    EXPECT_LT(stream.Write(block, 4, &written), 0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream.Bytes, Bytes{7});
    EXPECT_EQ(stream.Transfers()[0].transferred, 0u);
}

TEST(MemoryStreamTest, ReleaseNeverFreesTheHostsStream) {
    // The stream lives on the test's stack, so a Release that deleted it at 0 would free memory
    // that was never allocated.
    TMemoryStream stream;
    IStream& plugSide = stream;
    plugSide.AddRef();
    EXPECT_EQ(stream.RefCount(), 1);
    EXPECT_EQ(plugSide.Release(), 0u);
    // The count goes from 0 to -1, which the unsigned return value shows as the largest ULONG.
    EXPECT_EQ(plugSide.Release(), ULONG(-1)) << "an extra Release is counted, not acted on";
    EXPECT_EQ(stream.RefCount(), -1);
}

TEST(MemoryStreamTest, StateFilesRoundTrip) {
    std::string path = testing::TempDir() + "memory-stream-test.state";
    // The value 70000, low byte first.
    TMemoryStream saved({0x70, 0x11, 0x01, 0x00});
    std::string error;
    ASSERT_TRUE(saved.SaveFile(path, error)) << error;

    // Longer contents and a moved position show that a load replaces all bytes and goes back to
    // the start.
    TMemoryStream loaded({1, 2, 3, 4, 5, 6});
    loaded.Position = 3;
    ASSERT_TRUE(loaded.LoadFile(path, 4, error)) << error;
    EXPECT_EQ(loaded.Bytes, saved.Bytes);
    EXPECT_EQ(loaded.Position, 0u);
    // With the file gone, the same path serves for the load that must fail.
    std::remove(path.c_str());

    EXPECT_FALSE(loaded.LoadFile(path, 4, error));
    EXPECT_EQ(error, "cannot open '" + path + "' for reading");
    EXPECT_EQ(loaded.Bytes, saved.Bytes) << "a failed load keeps the contents";
    // Saving does not create a folder that is not there.
    EXPECT_FALSE(saved.SaveFile(testing::TempDir() + "no-such-dir/x.state", error));
}

// Files that are not a state are refused by what they are, and none of them
// is read further than the state's size: a 2 GB file (sparse here) or an
// endless device would otherwise be read whole.
TEST(MemoryStreamTest, StateFilesOfTheWrongKindOrSizeAreRefused) {
    // The trailing slash matters: names are appended directly, and the folder itself is a case
    // whose path appears in the message.
    const std::string folder = testing::TempDir() + "memory-stream-test-kinds/";
    std::filesystem::create_directories(folder);
    auto file = [&](const std::string& name, uintmax_t size) {
        const std::string path = folder + name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before it is resized. At most 5 are written, and resizing makes up the rest.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(std::min<uintmax_t>(size, 5), 'x');
        std::filesystem::resize_file(path, size);
        return path;
    };
    // The files are created while this table is filled, so all exist before the first load.
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {file("empty", 0), "holds 0 bytes, not a state of 4"},
        {file("one", 1), "holds 1 byte, not a state of 4"},
        {file("three", 3), "holds 3 bytes, not a state of 4"},
        {file("five", 5), "holds 5 bytes, not a state of 4"},
        {file("two-gigabytes", uintmax_t(2) << 30), "holds 2147483648 bytes, not a state of 4"},
        {folder, "is a directory, not a state file"},
        {"/dev/zero", "is a device or a pipe, not a state file"},
    };
    for (const auto& c : cases) {
        // A new stream for each case, so contents changed by one refusal could not hide in the
        // next.
        TMemoryStream loaded({9, 9, 9, 9});
        std::string error;
        EXPECT_FALSE(loaded.LoadFile(c.path, 4, error)) << c.path;
        EXPECT_EQ(error, "'" + c.path + "' " + c.error);
        EXPECT_EQ(loaded.Bytes, std::vector<uint8_t>({9, 9, 9, 9})) << c.path << ": a refused file changes nothing";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
