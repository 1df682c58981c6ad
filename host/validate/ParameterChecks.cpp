// The parameter with every flag: each request's result, the stored value,
// the controller bar and the exact host calls. The cases the rules spell out
// are checked against written-down answers; every combination of the six
// flags, with values in and out of range and unknown bits, against the rules.
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/ShownPlug.h"
#include "sdk/Def.h"

namespace {

// Puts one shown instance into a known state, sends it one request and compares result, stored
// value, bar and host calls with an expected outcome. Round first goes through the written-down
// table, then through all 64 combinations of the six flags with random values; both end in Run,
// which takes the expectation from the table or computes it from the state it observed. The
// instance lives as long as the group, so Run sets the state anew before each request. The tag
// given to the instance is also the one in the expected calls.
constexpr int32_t kTag = 0x5eed;

// A case whose answer is written down: the request from a known state.
struct TSpelledCase {
    const char* what;
    // The bar's part must lie in 0 to 65500, since the bar is held there while the expected answer
    // is taken as written.
    TParamState before;
    int32_t value, flags;
    TParamOutcome expected;
};

// The value is overwritten after the call is built, so the number compared is the literal one in
// the table and owes nothing to a conversion in the helper.
std::vector<THostCall> Cv(int32_t cv) {
    THostCall call = ControllerValueCall(kTag, 0);
    call.value = cv;
    return {call};
}

const std::vector<TSpelledCase>& SpelledCases() {
    const int32_t SV = PF_SetValue, GV = PF_GetValue, SH = PF_ShowHint, SC = PF_SetControl, FR = PF_FromFullRange,
                  NC = PF_NoControllerOut;
    // Each expected outcome reads: result, {stored, bar}, host calls in order. The controller
    // values follow v * 65535 / 65500 to the nearest whole number: 32768 gives about 32785.51 and
    // so 32786, while 32750 falls on 32767.5 and must give 32767.
    static const std::vector<TSpelledCase> cases = {
        {"HandleParam(0, 65536, PF_FromFullRange|PF_SetValue|PF_SetControl): 65500 stored, 65535 sent, bar at its end",
         {500, 500}, 65536, FR | SV | SC, {65500, {65500, 65500}, Cv(65535)}},
        {"HandleParam(0, 0, PF_FromFullRange|PF_SetValue) stores 0 and sends 0",
         {500, 500}, 0, FR | SV, {0, {0, 500}, Cv(0)}},
        {"HandleParam(0, 65500, PF_ShowHint) shows 99% and changes nothing else", {500, 500}, 65500, SH,
         {65500, {500, 500}, {HintCall(kTag, "99%")}}},
        {"HandleParam(0, 0, PF_ShowHint) shows 0%", {500, 500}, 0, SH, {0, {500, 500}, {HintCall(kTag, "0%")}}},
        {"HandleParam(0, 32768, PF_ShowHint) shows 50%",
         {500, 500}, 32768, SH, {32768, {500, 500}, {HintCall(kTag, "50%")}}},
        {"HandleParam(0, v, PF_SetValue|PF_GetValue) stores v and returns v", {500, 500}, 32768, SV | GV,
         {32768, {32768, 500}, Cv(32786)}},
        {"HandleParam(0, v, PF_GetValue|PF_SetControl) returns the stored value, moves the bar to it, calls nothing",
         {777, 500}, 9999, GV | SC, {777, {777, 777}, {}}},
        {"HandleParam(0, v, PF_SetValue|PF_NoControllerOut) stores v and calls nothing", {500, 500}, 4321, SV | NC,
         {4321, {4321, 500}, {}}},
        {"HandleParam(0, v, 0) returns v and does nothing else", {500, 500}, 31337, 0, {31337, {500, 500}, {}}},
        {"HandleParam(0, 70000, PF_SetValue|PF_SetControl|PF_ShowHint): 70000 stored, 70037 sent, bar at 65500, 106%",
         {500, 500}, 70000, SV | SC | SH, {70000, {70000, 65500}, {Cv(70037)[0], HintCall(kTag, "106%")}}},
        {"HandleParam(0, -20, PF_SetControl) holds the bar at 0 and reports nothing",
         {500, 500}, -20, SC, {-20, {500, 0}, {}}},
        {"HandleParam(0, the bar's own position, PF_SetControl) reports nothing",
         {500, 321}, 321, SC, {321, {500, 321}, {}}},
        {"controller value of 0 is 0", {500, 500}, 0, SV, {0, {0, 500}, Cv(0)}},
        {"controller value of 500 is 500", {0, 500}, 500, SV, {500, {500, 500}, Cv(500)}},
        {"controller value of 32750 is 32767", {500, 500}, 32750, SV, {32750, {32750, 500}, Cv(32767)}},
        {"controller value of 32768 is 32786", {500, 500}, 32768, SV, {32768, {32768, 500}, Cv(32786)}},
        {"controller value of 65499 is 65534", {500, 500}, 65499, SV, {65499, {65499, 500}, Cv(65534)}},
        {"controller value of 65500 is 65535", {500, 500}, 65500, SV, {65500, {65500, 500}, Cv(65535)}},
        {"PF_FromFullRange rounds down: 1 gives 0, 2 gives 1", {500, 500}, 2, FR | SV, {1, {1, 500}, Cv(1)}},
        {"PF_FromFullRange has no lower cap: -1 gives -1", {500, 500}, -1, FR | SV, {-1, {-1, 500}, Cv(-1)}},
        {"unknown flag bits change nothing: 0x7c0 with PF_SetValue",
         {500, 500}, 600, SV | 0x7c0, {600, {600, 500}, Cv(600)}},
    };
    return cases;
}

// Mostly neighbours of the edges where an answer changes, such as 65499, 65500 and 65501 around
// the bar's end, plus values far outside on both sides.
const std::vector<int32_t> kValues = {0,     1,     2,     499,   500,    32750,  32768, 65499,
                                      65500, 65501, 65535, 65536, 70000,  -1,     -65536, 1000000};

class TParameterChecks final : public TCheckGroup {
public:
    explicit TParameterChecks(TGroupSetup& setup) : shown_(setup.modulePath, kTag), plug_(shown_.Plug()) {}

    void Round(TRound& round) override {
        for (const TSpelledCase& c : SpelledCases()) Run(round.report, c.what, c.before, c.value, c.flags, &c.expected);
        // One request for each combination at levels 0 to 3, two at levels 4 to 7, and so on.
        for (int32_t flags = 0; flags < 64; ++flags) {
            for (int i = 0; i < 1 + round.level / 4; ++i) {
                // Braces evaluate left to right, so the stored value is drawn before the bar's and
                // a seed repeats the same cases.
                const TParamState before{RandomValue(round.random), RandomValue(round.random)};
                // Named by the known flags alone, so unknown bits don't alter the check's name;
                // they show in the request text of a failure.
                const std::string what = "HandleParam with " + FlagsText(KnownFlags(flags)) + " follows the flag rules";
                const int32_t value = RandomValue(round.random);
                Run(round.report, what, before, value, KnownFlags(flags) | UnknownBits(round.random), nullptr);
            }
        }
    }

private:
    // The position here is the bit number KnownFlags reads. Another flag also changes the 6, 63
    // and 64 used with it.
    static constexpr int32_t kFlags[] = {PF_SetValue,   PF_GetValue,      PF_ShowHint,
                                         PF_SetControl, PF_FromFullRange, PF_NoControllerOut};

    // The six flags from a 6-bit number.
    static int32_t KnownFlags(int32_t bits) {
        int32_t flags = 0;
        // Example: 5 has bits 0 and 2 set and gives PF_SetValue | PF_ShowHint.
        for (int i = 0; i < 6; ++i)
            if (bits & (1 << i)) flags |= kFlags[i];
        return flags;
    }

    static int32_t UnknownBits(TSeededRandom& random) {
        // The mask takes out all six known flags, so the extra bits can't switch on a rule that
        // the check's name leaves out.
        return random.Chance(25) ? int32_t(random.Next()) & ~KnownFlags(63) : 0;
    }

    static int32_t RandomValue(TSeededRandom& random) {
        return random.Chance(50) ? random.Pick(kValues) : random.Between(-70000, 140000);
    }

    // The state is set, and read back, with requests that must call nothing.
    void Run(TCheckReport& report, const std::string& what, const TParamState& wanted, int32_t value, int32_t flags,
             const TParamOutcome* spelled) {
        // PF_NoControllerOut keeps the store silent. Neither request touches what the other sets.
        plug_.HandleParam(0, wanted.stored, PF_SetValue | PF_NoControllerOut);
        plug_.HandleParam(0, wanted.bar, PF_SetControl);
        // Read back because the bar may not stand where it was asked to: a wanted 70000 ends at
        // 65500, and the computed expectation must start from there.
        const TParamState before = shown_.Observe();
        report.Same("PF_SetValue|PF_NoControllerOut, PF_SetControl and PF_GetValue alone call nothing", "no calls",
                    CallsText(plug_.Calls()));
        // Keeps calls made while setting the state out of the outcome of the request itself.
        plug_.Host().ClearCalls();

        // The request runs first, as the argument, so Outcome looks at the state it left behind.
        const TParamOutcome got = shown_.Outcome(plug_.HandleParam(0, value, flags));
        const TParamOutcome expected = spelled ? *spelled : ExpectedHandleParam(before, kTag, value, flags);
        const std::string request = "HandleParam(0, " + std::to_string(value) + ", " + FlagsText(flags) +
                                    ") with stored " + std::to_string(before.stored) + " and the bar at " +
                                    std::to_string(before.bar);
        // The texts are compared, so a difference counts only if OutcomeText writes it out.
        report.Check(what, OutcomeText(expected) == OutcomeText(got),
                     [&] { return std::make_pair(OutcomeText(expected) + " from " + request, OutcomeText(got)); });
    }

    // Must stay declared before plug_, which is bound to the instance inside it during
    // construction.
    TShownPlug shown_;
    TPlugUnderTest& plug_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeParameterChecks(TGroupSetup& setup) {
    return std::make_unique<TParameterChecks>(setup);
}
