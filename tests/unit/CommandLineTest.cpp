// The host's command line: what a mode accepts, and the message for what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CommandLine.h"

namespace {

using Words = std::vector<std::string>;

// An option lists its name, the word for its value, its help text, then the flags for repeatable
// and hidden. An empty value word, as for show, makes it a switch that refuses a value. Messages
// and help text below are compared word for word, so a change here changes those expectations too.
const TModeSpec kMode{"run",
                      {"MODULE"},
                      "Runs it.",
                      {{"tag", "N", "the tag"},
                       {"menu", "CAPTION", "an entry\nwith more to say", true},
                       {"show", "", "show it"},
                       {"child-process-group", "NAME", "", false, true}}};

// Gives back the refusal text, after checking that the error carries the usage exit code. Accepted
// words yield a text that no case expects, so a wrong acceptance fails the comparison and says
// why.
std::string UsageError(const Words& words) {
    try {
        ParseArguments(kMode, words);
    } catch (const TCommandError& error) {
        EXPECT_EQ(error.code, ExitUsage);
        return error.what();
    }
    return "(accepted)";
}

TEST(CommandLineTest, ArgumentsAndOptionsInAnyOrder) {
    // The shared mode takes one argument, so a copy with two is needed to show arguments standing
    // between options. A value may be the next word (--menu Learn) or follow an equals sign
    // (--tag=-7), and repeated values keep their order.
    TModeSpec twoArguments = kMode;
    twoArguments.arguments = {"MODULE", "OUTPUT"};
    TArguments a = ParseArguments(
        twoArguments, {"--menu", "Learn", "x.dll", "--tag=-7", "--menu=Off:1", "--show", "-"});
    ASSERT_EQ(a.positional, (Words{"x.dll", "-"})) << "a lone dash is an argument";
    EXPECT_EQ(a.Integer("tag", 1, INT32_MIN, INT32_MAX), -7);
    EXPECT_EQ(a.All("menu"), (Words{"Learn", "Off:1"}));
    EXPECT_TRUE(a.Has("show"));
    EXPECT_FALSE(a.Has("help"));
    EXPECT_EQ(ParseArguments(kMode, {"x.dll", "--child-process-group", "g"}).Text("child-process-group", ""), "g")
        << "a hidden option is accepted";
}

TEST(CommandLineTest, WrongWordsAreRefusedWithAReason) {
    struct Case {
        Words words;
        std::string message;
    };
    // A bare -- is refused like an unknown option and does not end the options. A repeat is an
    // error for tag, yet allowed for menu, which is marked repeatable.
    const Case cases[] = {
        {{"x.dll", "--colour", "red"}, "unknown option '--colour' for 'run'"},
        {{"x.dll", "-v"}, "unknown option '-v' for 'run'"},
        {{"x.dll", "--"}, "unknown option '--' for 'run'"},
        {{"x.dll", "--tag"}, "option '--tag' needs a value (N)"},
        {{"x.dll", "--show=yes"}, "option '--show' takes no value"},
        {{"x.dll", "--tag", "1", "--tag", "2"}, "option '--tag' given more than once"},
        {{}, "'run' takes MODULE, got 0 argument(s)"},
        {{"x.dll", "y.dll"}, "'run' takes MODULE, got 2 argument(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(UsageError(c.words), c.message);
    }
    // Help needs none of the arguments.
    EXPECT_TRUE(ParseArguments(kMode, {"--help"}).Has("help"));
    // An empty command line is refused above for having 0 arguments, so help must be recognised
    // before the count is enforced.
    EXPECT_TRUE(ParseArguments(kMode, {"-h"}).Has("help"));
}

TEST(CommandLineTest, NumbersAreWholeAndInRange) {
    EXPECT_EQ(ParseInteger("--tag", "42", 0, 100), 42);
    EXPECT_EQ(ParseInteger("--tag", "0x10", 0, 100), 16);
    EXPECT_EQ(ParseInteger("--tag", "-2147483648", INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_DOUBLE_EQ(ParseNumber("--seconds", "0.25", 0, 10), 0.25);

    struct Case {
        bool integer;
        std::string text;
        std::string message;
    };
    // 101 is readable and fails on range, but twenty nines exceed even 64 bits and are reported as
    // no integer at all. Likewise nan must be refused as a number, because comparisons with it are
    // false and would not place it outside a range.
    const Case cases[] = {
        {true, "", "--tag: expected an integer, got ''"},
        {true, "7x", "--tag: expected an integer, got '7x'"},
        {true, "1.5", "--tag: expected an integer, got '1.5'"},
        {true, "101", "--tag: 101 is out of range (0 to 100)"},
        {true, "99999999999999999999", "--tag: expected an integer, got '99999999999999999999'"},
        {false, "soon", "--seconds: expected a number, got 'soon'"},
        {false, "nan", "--seconds: expected a number, got 'nan'"},
        {false, "-1", "--seconds: -1 is out of range (0 to 86400)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            if (c.integer)
                ParseInteger("--tag", c.text, 0, 100);
            else
                ParseNumber("--seconds", c.text, 0, 86400);
            // Reached when neither parser threw. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const TCommandError& error) {
            EXPECT_EQ(error.code, ExitUsage);
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// The hidden option is neither listed nor widens the column.
TEST(CommandLineTest, HelpListsEveryOptionInOneColumn) {
    // The longest listed option, "--menu CAPTION", has 14 characters; with an indent of 2 and a
    // gap of 2 the texts start at column 18, and continuation lines are padded to match. The
    // hidden option's 26 characters would have pushed that to 30. The --help line is added without
    // being in the mode's options.
    EXPECT_EQ(ModeHelp("kestro-host", kMode),
              "Usage: kestro-host run MODULE [options]\n"
              "\n"
              "Runs it.\n"
              "\n"
              "Options:\n"
              "  --tag N         the tag\n"
              "  --menu CAPTION  an entry\n"
              "                  with more to say (repeatable)\n"
              "  --show          show it\n"
              "  --help          show this help\n");
}

}  // namespace
