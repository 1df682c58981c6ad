// Names: the parameter's and the plugin's display name, every other section
// empty, into a host buffer that is written up to the text's end and no more.
#include <algorithm>

#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/PlugUnderTest.h"
#include "sdk/Def.h"

namespace {

// Far longer than any expected name, which leaves a long stretch behind the NUL to compare.
constexpr size_t kBuffer = 1024;

struct TNameCase {
    const char* what;
    int32_t section, index;
    const char* name;
};

// The fixed questions, asked in each round: both names, then an index and a section that have
// none.
const TNameCase kNames[] = {
    {"QueryName(NS_Param, 0) gives \"^b^aController\"", NS_Param, 0, oracle::kParamName},
    {"QueryName(NS_DisplayName, 0) gives \"Zantrel LFO IC\"", NS_DisplayName, 0, oracle::kDisplayName},
    {"QueryName(NS_DisplayName, 1) gives an empty text", NS_DisplayName, 1, ""},
    {"QueryName(3, 0) gives an empty text", 3, 0, ""},
};

// Each question goes through Ask, which checks the text, the bytes behind it and the host's
// silence in one go.
class TNameChecks final : public TCheckGroup {
public:
    explicit TNameChecks(TGroupSetup& setup) : module_(setup.modulePath) {}

    void Round(TRound& round) override {
        // Each round makes a new instance with a random tag. Calls made during its creation are
        // cleared, since Ask expects an empty log.
        TPlugUnderTest plug(module_, int32_t(round.random.Next()));
        plug.Host().ClearCalls();
        for (const TNameCase& name : kNames) Ask(round, plug, name.what, name.section, name.index, name.name);
        for (int i = 0; i < 4 * round.level; ++i) {
            int32_t section = int32_t(round.random.Next() % 64) - 8;
            // Moves the draw off the two sections that have names, because an empty text is
            // expected here whatever the index.
            if (section == NS_Param || section == NS_DisplayName) section += 20;
            Ask(round, plug, "QueryName with any other section gives an empty text", section,
                round.random.Between(-2, 4), "");
            // Index 0 holds the display name, so the draw goes from 1 to 100 on either side of it.
            Ask(round, plug, "QueryName(NS_DisplayName, any index but 0) gives an empty text", NS_DisplayName,
                round.random.Chance(50) ? round.random.Between(1, 100) : -round.random.Between(1, 100), "");
        }
    }

private:
    // The buffer holds noise first: the answer must end with its NUL, and
    // what lies behind the NUL must stay as it was.
    void Ask(TRound& round, TPlugUnderTest& plug, const std::string& what, int32_t section, int32_t index,
             const std::string& name) {
        std::vector<char> buffer(kBuffer);
        // The noise never holds a 0, so the first NUL found later was written by QueryName, and an
        // answer without one is reported as such.
        for (char& c : buffer) c = char(round.random.Between(1, 255));
        const std::vector<char> noise = buffer;
        const int32_t value = int32_t(round.random.Next());
        plug.QueryName(section, index, value, buffer.data());
        const auto end = std::find(buffer.begin(), buffer.end(), '\0');
        const std::string got =
            end == buffer.end() ? "a text without an end" : "\"" + std::string(buffer.begin(), end) + "\"";
        const std::string call = "QueryName(" + std::to_string(section) + ", " + std::to_string(index) + ", " +
                                 std::to_string(value) + ", buffer)";
        // The call is added to both sides alike: it shows up in the report without affecting the
        // comparison.
        round.report.Same(what, "\"" + name + "\" from " + call, got + " from " + call);
        if (end != buffer.end()) {
            // Starts one byte behind the NUL: for an empty text the NUL is byte 0, and bytes 1 to
            // 1023 are compared with the noise.
            const bool untouched = std::equal(end + 1, buffer.end(), noise.begin() + (end - buffer.begin()) + 1);
            round.report.Check("QueryName writes nothing behind the text's NUL", untouched, [&] {
                return std::make_pair("the buffer as it was behind the NUL after " + call, "bytes changed there");
            });
        }
        round.report.Same("QueryName calls nothing", "no calls", CallsText(plug.Calls()));
        // Keeps one question's calls from being blamed on the next.
        plug.Host().ClearCalls();
    }

    TLoadedPlugModule module_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeNameChecks(TGroupSetup& setup) { return std::make_unique<TNameChecks>(setup); }
