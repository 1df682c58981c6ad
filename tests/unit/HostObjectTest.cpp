// The substitute host's object: what it answers and what it records, called
// through its table the way a plugin calls it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/HostObject.h"
#include "sdk/Def.h"

namespace {

using Kind = THostCall::Kind;

// Each test gets a fresh host and talks to it through plugSide, the object a plugin is handed,
// while settings and records are reached through host directly.
struct HostObjectTest : testing::Test {
    THostObject host{0x1234};
    // Has to stay below host: members are initialised in the order they are declared, and this one
    // is taken from host.
    TKestroPlugHost* plugSide = host.Host();

    // The answer is a plain integer which, depending on the message, is a number or an address to
    // cast.
    intptr_t Message(int32_t message, int32_t index, intptr_t value, int32_t tag = 7) {
        return plugSide->Table->HostMessage(plugSide, tag, message, index, value);
    }
    const char* QueryText() {
        return reinterpret_cast<const char*>(Message(HM_QueryText, 0, 0));
    }
};

TEST_F(HostObjectTest, HostObjectAsThePluginReadsIt) {
    EXPECT_EQ(plugSide->AppWindow, 0x1234u);
    EXPECT_NE(plugSide->Table, nullptr);
    // These entries are checked for an address but not called, since a call ends the process; the
    // death test below does that.
    for (void* entry : plugSide->Table->EntriesNotCalled) EXPECT_NE(entry, nullptr);
}

TEST_F(HostObjectTest, QueryTextAnswersACopyThatOutlivesTheSetting) {
    host.QueryText = "first";
    // The text is compared before the next query is made. How long an answer lasts beyond that is
    // not tested here.
    const char* text = QueryText();
    host.QueryText = "changed afterwards";
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "first");

    host.QueryText = "";
    text = QueryText();
    ASSERT_NE(text, nullptr) << "an empty text is a text, not null";
    EXPECT_STREQ(text, "");

    // The setting is optional: an empty string answers with an address, no string at all with
    // null.
    host.QueryText.reset();
    EXPECT_EQ(QueryText(), nullptr);
}

TEST_F(HostObjectTest, MenuEntriesAnswerTextAndFlagsUntilTheEnd) {
    // The second entry has flags but no text. It must still be answered, because a zero answer is
    // what marks the end of the menu.
    host.MenuEntries = {{"Learn", 0}, {std::nullopt, MEF_Checked}, {"Off", MEF_Disabled | MEF_Checked}};
    struct Case {
        intptr_t number;
        bool answered;
        const char* text;  // null: EntryText must be null
        int32_t flags;
    };
    const Case cases[] = {
        {0, true, "Learn", 0},
        {1, true, nullptr, MEF_Checked},
        {2, true, "Off", MEF_Disabled | MEF_Checked},
        {3, false, nullptr, 0},
        {-1, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.number));
        intptr_t answer = Message(HM_ParamMenuEntry, 0, c.number);
        if (!c.answered) {
            EXPECT_EQ(answer, 0);
            continue;
        }
        ASSERT_NE(answer, 0);
        // TParamMenuEntry: text address at offset 0, flags at offset 4.
        const char* text;
        int32_t flags;
        // The entry is read by offset, as the binary layout has it. Copying 4 bytes fills the
        // pointer completely because addresses have 4 bytes here; with wider ones the rest of text
        // would stay unset.
        std::memcpy(&text, reinterpret_cast<const void*>(answer), 4);
        std::memcpy(&flags, reinterpret_cast<const char*>(answer) + 4, 4);
        if (c.text)
            EXPECT_STREQ(text, c.text);
        else
            EXPECT_EQ(text, nullptr);
        EXPECT_EQ(flags, c.flags);
    }
}

// Neither the choice of a menu entry that exists nor a message number the host does not know gets
// anything but 0.
TEST_F(HostObjectTest, OtherMessagesAnswerZero) {
    host.MenuEntries = {{"Learn", 0}};
    EXPECT_EQ(Message(HM_ParamMenuChoice, 0, 0), 0);
    EXPECT_EQ(Message(42, 1, 2), 0);
}

TEST_F(HostObjectTest, EveryCallIsRecordedInOrderAndSeenAsItComes) {
    std::vector<std::string> seen;
    // The strings are built inside the callback, so the comparison below checks the order of
    // arrival as well as the wording.
    host.OnCall = [&](const THostCall& call) {
        // The record is complete by the time the callback runs.
        EXPECT_EQ(host.Calls().back(), call);
        seen.push_back(call.ToString());
    };
    const TKestroPlugHostTable& table = *plugSide->Table;
    Message(HM_QueryText, 0, 0, 3);
    Message(HM_ParamMenuEntry, 0, 1);
    Message(HM_ParamMenuChoice, 0, 2);
    Message(42, 5, -6);
    table.NotifyControllerValue(plugSide, 7, 0, 500);
    table.ShowHintText(plugSide, 7, "0%");
    table.NotifyParamChanged(plugSide, -1, 0, 65500);
    table.ShowHintText(plugSide, 7, nullptr);
    // Quotes, backslashes and control characters are escaped in the transcript: the line feed
    // appears as \x0a, which keeps each call on one line.
    table.ShowHintText(plugSide, 7, "say \"hi\"\\\n");

    const std::vector<std::string> expected = {
        "HostMessage tag=3 msg=HM_QueryText(29) index=0 value=0",
        "HostMessage tag=7 msg=HM_ParamMenuEntry(18) index=0 value=1",
        "HostMessage tag=7 msg=HM_ParamMenuChoice(0) index=0 value=2",
        "HostMessage tag=7 msg=42 index=5 value=-6",
        "NotifyControllerValue tag=7 index=0 value=500",
        "ShowHintText tag=7 text=\"0%\"",
        "NotifyParamChanged tag=-1 index=0 value=65500",
        "ShowHintText tag=7 text=<null>",
        "ShowHintText tag=7 text=\"say \\\"hi\\\"\\\\\\x0a\"",
    };
    EXPECT_EQ(seen, expected);

    const std::vector<THostCall>& calls = host.Calls();
    ASSERT_EQ(calls.size(), expected.size());
    // Fields not set here keep their defaults, and the comparison covers the whole record, so
    // index, text and the null mark must be at their defaults in the recorded call too.
    THostCall controller;
    controller.kind = Kind::NotifyControllerValue;
    controller.tag = 7;
    controller.value = 500;
    EXPECT_EQ(calls[4], controller);
    EXPECT_EQ(calls[5].text, "0%");
    EXPECT_FALSE(calls[5].nullText);
    // The text of a null hint is stored as "", so this mark is what tells it from a hint that is
    // really empty.
    EXPECT_TRUE(calls[7].nullText);
    EXPECT_EQ(calls[7].text, "");

    host.ClearCalls();
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(HostObjectTest, TwoHostsKeepTheirOwnRecords) {
    THostObject other;
    other.QueryText = "other";
    host.QueryText = "mine";
    TKestroPlugHost* otherSide = other.Host();
    EXPECT_STREQ(reinterpret_cast<const char*>(
                     otherSide->Table->HostMessage(otherSide, 1, HM_QueryText, 0, 0)),
                 "other");
    EXPECT_STREQ(QueryText(), "mine");
    // One query went to each host, so a record shared between them would show 2.
    EXPECT_EQ(other.Calls().size(), 1u);
    EXPECT_EQ(host.Calls().size(), 1u);
}

TEST_F(HostObjectTest, ExceptionsFromTheCallbackStayInTheHost) {
    host.OnCall = [](const THostCall&) { throw std::runtime_error("log full"); };
    host.QueryText = "text";
    testing::internal::CaptureStderr();
    // The exception is caught before it can cross the table into the plugin. The query then
    // answers 0 although a text is set, and the message goes to stderr.
    EXPECT_EQ(Message(HM_QueryText, 0, 0), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("log full"), std::string::npos);
}

using HostObjectDeathTest = HostObjectTest;

TEST_F(HostObjectDeathTest, AnEntryWithoutAgreedArgumentsIsRecordedThenEndsTheProcess) {
    // In this style gtest runs the test program anew for each death check, rather than going on in
    // a forked copy of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's records are lost when it exits, and EXPECT_EXIT can match only what it wrote to
    // stderr, so the callback prints each call there.
    host.OnCall = [](const THostCall& call) { std::fprintf(stderr, "%s\n", call.ToString().c_str()); };
    for (int entry : {3, 18}) {
        // The array begins with entry 3, so entry 18 is at index 15. Just the host pointer is
        // passed, as no other arguments are agreed for these entries.
        auto* unexpected = reinterpret_cast<void(KESTRO_CALL*)(TKestroPlugHost*)>(
            plugSide->Table->EntriesNotCalled[entry - 3]);
        std::string record = "UnexpectedEntry tag=0 entry=" + std::to_string(entry);
        // The pattern has the record before the closing message, which proves the order: recorded
        // first, then ended with the agreed exit code.
        EXPECT_EXIT(unexpected(plugSide), testing::ExitedWithCode(THostObject::UnexpectedEntryExitCode),
                    record + "\nkestro-host: the plugin called host entry " + std::to_string(entry));
    }
}

}  // namespace
