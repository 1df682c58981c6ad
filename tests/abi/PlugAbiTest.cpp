// The binary interface, exercised only through the export, the object's
// bytes and its operation table, as a host would.
#include <gtest/gtest.h>

#include <cstring>

#include "ModuleUnderTest.h"
#include "host/HostObject.h"
#include "host/MemoryStream.h"
#include "host/drive/RawPlug.h"
#include "sdk/Def.h"

namespace {

class PlugAbiTest : public ::testing::Test {
protected:
    TRawPlug Make(int32_t tag) { return TRawPlug(module_.Create(host_.Host(), tag)); }

    // Members are destroyed in reverse order, so host_ goes first and the module is unloaded last;
    // a test ends its instances itself, before either goes.
    TModuleUnderTest module_;
    THostObject host_;
};

TEST_F(PlugAbiTest, InstancesAreIndependentObjectsSharingTableAndRecord) {
    const TRawPlug a = Make(7), b = Make(-3);
    EXPECT_NE(a.Table(), nullptr);
    EXPECT_EQ(a.Word(4), 7u);
    // Word gives the tag unsigned, so -3 is compared by its bit pattern, 0xFFFFFFFD.
    EXPECT_EQ(b.Word(4), static_cast<uint32_t>(-3));
    EXPECT_EQ(a.Table(), b.Table());
    EXPECT_EQ(a.Word(8), b.Word(8));
    EXPECT_NE(a.Word(8), 0u);
    EXPECT_EQ(a.Word(12), 0u) << "no editor window before the first show";
    EXPECT_EQ(a.FirstNonZeroHostByte(), -1);
    a.Destroy();
    b.Destroy();
}

TEST_F(PlugAbiTest, TheInformationRecordHasItsValues) {
    const TRawPlug p = Make(1);
    // Word 8 holds the record's address, so the cast needs addresses that fit in 32 bits.
    const auto* info = reinterpret_cast<const uint8_t*>(p.Word(8));
    auto word = [&](int offset) {
        uint32_t v;
        std::memcpy(&v, info + offset, 4);
        return v;
    };
    EXPECT_EQ(word(0), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(word(4)), "Zantrel LFO Internal Controller");
    EXPECT_STREQ(reinterpret_cast<const char*>(word(8)), "ZnLFO IC");
    EXPECT_EQ(word(12), 0x40u);
    EXPECT_EQ(word(16), 1u);
    EXPECT_EQ(word(20), 0u);
    EXPECT_EQ(word(24), 1u);
    // The record's remaining 31 words, at offsets 28 to 148, must be zero; a failure prints the
    // offset.
    for (int offset = 28; offset < 152; offset += 4) EXPECT_EQ(word(offset), 0u) << offset;
    p.Destroy();
}

TEST_F(PlugAbiTest, EveryEntryKeepsTheHostsBytesZeroAndTheFixedWordsFixed) {
    const TRawPlug p = Make(5);
    const uint32_t table = p.Word(0), info = p.Word(8);
    // Compares with the words read before the first call. Word 12 is left out, since showing the
    // editor changes it.
    auto unchanged = [&](const char* after) {
        EXPECT_EQ(p.FirstNonZeroHostByte(), -1) << after;
        EXPECT_EQ(p.Word(0), table) << after;
        EXPECT_EQ(p.Word(4), 5u) << after;
        EXPECT_EQ(p.Word(8), info) << after;
    };
    EXPECT_EQ(p.HostCommand(CMD_ShowEditor, 0, 0), 0);
    EXPECT_NE(p.Word(12), 0u) << "showing without a parent still makes the window";
    unchanged("HostCommand");
    p.IdleTick();
    unchanged("IdleTick");
    TMemoryStream stream;
    p.PersistState(&stream, 1);
    // Rewinds, so that the load starts at the first byte just saved and not after the last.
    stream.Position = 0;
    p.PersistState(&stream, 0);
    unchanged("PersistState");
    char name[64];
    p.QueryName(NS_Param, 0, 0, name);
    EXPECT_STREQ(name, "^b^aController");
    unchanged("QueryName");
    EXPECT_EQ(p.HostEvent(1, 2, 3), 0);
    unchanged("HostEvent");
    // With PF_FromFullRange the value is scaled by 65500 / 65536, so 65536 comes back as 65500.
    EXPECT_EQ(p.HandleParam(0, 65536, PF_FromFullRange | PF_SetValue | PF_SetControl | PF_ShowHint), 65500);
    unchanged("HandleParam");
    host_.ClearCalls();
    p.Entry7(1, 2, 3);
    EXPECT_TRUE(host_.Calls().empty()) << "entry 7 calls nothing";
    unchanged("entry 7");
    p.Destroy();
}

TEST_F(PlugAbiTest, HostCallsCarryTheTagAndArriveInOrder) {
    const TRawPlug p = Make(99);
    // Drops what creation sent, so the count below covers HandleParam alone.
    host_.ClearCalls();
    p.HandleParam(0, 32768, PF_SetValue | PF_ShowHint);
    // Fatal, since the lines below index both calls.
    ASSERT_EQ(host_.Calls().size(), 2u);
    // Without PF_FromFullRange, 32768 is on the parameter's own scale: 32768 * 65536 / 65500 is
    // 32786 to the nearest whole number, and 32768 * 100 / 65500 truncates to the 50 of the hint.
    EXPECT_EQ(host_.Calls()[0].ToString(), (THostCall{THostCall::Kind::NotifyControllerValue, 99, 0, 0, 32786, ""}.ToString()));
    EXPECT_EQ(host_.Calls()[1].ToString(), (THostCall{THostCall::Kind::ShowHintText, 99, 0, 0, 0, "50%"}.ToString()));
    p.Destroy();
}

}  // namespace
