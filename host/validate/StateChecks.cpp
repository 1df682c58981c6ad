// Saved state: four little-endian bytes written in one Write; a restore
// stores them, re-applies them (one controller value, the bar moved, nothing
// else), and a save after it gives the same bytes. A stream that delivers
// fewer than four bytes, or fails, leaves the stored value, which is still
// re-applied. The stream is neither kept nor released.
#include "host/MemoryStream.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/ShownPlug.h"
#include "sdk/Def.h"

namespace {

constexpr int32_t kTag = 0x57a7e;

// Shifts the unsigned value, so negative numbers work as well: 500 gives f4 01 00 00 and -5 gives
// fb ff ff ff.
std::vector<uint8_t> LittleEndian(int32_t value) {
    const auto v = uint32_t(value);
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

std::string BytesText(const std::vector<uint8_t>& bytes) {
    std::string text = std::to_string(bytes.size()) + " bytes [";
    char hex[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += (i ? " " : "") + std::string(hex);
    }
    return text + "]";
}

// Lists the transfers in the order they were made, so a value written in two halves reads
// "Write(2), Write(2)" and fails against the expected "Write(4)".
std::string TransfersText(const TMemoryStream& stream) {
    std::string text;
    for (const TMemoryStream::TTransfer& t : stream.Transfers())
        text += (text.empty() ? "" : ", ") +
                std::string(t.op == TMemoryStream::TTransfer::Op::Read ? "Read" : "Write") + "(" +
                std::to_string(t.count) + ")";
    return text.empty() ? "no Read or Write" : text;
}

// A stream that gives a restore fewer than four bytes, or nothing at all.
struct TPoorStream {
    // Completes the check's name after "a restore from".
    const char* what;
    // A plain function pointer, so the preparing lambdas capture nothing and take what they need
    // as arguments.
    void (*prepare)(TMemoryStream& stream, TSeededRandom& random);
};

const TPoorStream kPoorStreams[] = {
    {"an empty stream", [](TMemoryStream&, TSeededRandom&) {}},
    {"a stream of 2 bytes",
     [](TMemoryStream& s, TSeededRandom& r) {
         // Braces evaluate from left to right, so the same seed gives the same two bytes.
         s.Bytes = {uint8_t(r.Next()), uint8_t(r.Next())};
     }},
    {"a stream that delivers 3 bytes a read",
     [](TMemoryStream& s, TSeededRandom& r) {
         s.Bytes = LittleEndian(int32_t(r.Next()));
         // All four bytes are present, but a single read yields three.
         s.ReadLimit = 3;
     }},
    {"a failing stream",
     [](TMemoryStream& s, TSeededRandom& r) {
         s.Bytes = LittleEndian(int32_t(r.Next()));
         // The bytes themselves are complete; only the failure keeps them from arriving.
         s.FailReads = true;
     }},
};

class TStateChecks final : public TCheckGroup {
public:
    explicit TStateChecks(TGroupSetup& setup) : shown_(setup.modulePath, kTag), plug_(shown_.Plug()) {}

    // At level 3 this makes 12 round trips (6 fixed values and 6 random), two restores from each
    // poor stream and one failing save.
    void Round(TRound& round) override {
        // The fixed values exercise different bytes: 70000 (0x11170) needs a third one, -5 sets
        // the high ones, and 123456789 (0x075bcd15) has four different bytes, which shows a wrong
        // order.
        std::vector<int32_t> values = {0, 500, 65500, 70000, -5, 123456789};
        // The cast lets random values cover the whole 32-bit range, negative ones included.
        for (int i = 0; i < 2 * round.level; ++i) values.push_back(int32_t(round.random.Next()));
        for (int32_t value : values) RoundTrip(round.report, value, RandomPosition(round.random));
        for (const TPoorStream& poor : kPoorStreams)
            for (int i = 0; i < 1 + round.level / 3; ++i) PoorRestore(round, poor);
        FailingSave(round.report, int32_t(round.random.Next()));
    }

private:
    static int32_t RandomPosition(TSeededRandom& random) { return random.Between(kBarMin, kBarMax); }

    // PersistState returns nothing, so a 0 stands as the result. Outcome must follow directly, as
    // it takes the calls recorded since the last clearing.
    TParamOutcome Restore(TMemoryStream& stream) {
        plug_.PersistState(&stream, false);
        return shown_.Outcome(0);
    }

    // Compares the net count after the call, so a balanced AddRef and Release inside PersistState
    // passes.
    void CheckStreamKept(TCheckReport& report, const TMemoryStream& stream) {
        report.Same("PersistState neither keeps nor releases the stream (AddRef minus Release)", "0",
                    std::to_string(stream.RefCount()));
    }

    // Saves a known value, restores it over a different state and saves again. The second stream
    // is loaded with the bytes the first save produced, so the restore is tested on real output.
    void RoundTrip(TCheckReport& report, int32_t value, int32_t otherBar) {
        shown_.SetState({value, kBarStart});
        TMemoryStream saved;
        plug_.PersistState(&saved, true);
        report.Same("a save writes the stored value as 4 little-endian bytes in one Write",
                    "Write(4) of " + BytesText(LittleEndian(value)) + ", no calls",
                    TransfersText(saved) + " of " + BytesText(saved.Bytes) + ", " + CallsText(plug_.Calls()));
        CheckStreamKept(report, saved);

        // The complement differs from the value in every bit (500 becomes -501), so a restore that
        // changes nothing, or only some of the bytes, cannot pass.
        shown_.SetState({~value, otherBar});
        TMemoryStream loading(saved.Bytes);
        const TParamOutcome got = Restore(loading);
        // The expectation starts from the state just before the restore, with the saved value as
        // the one to be applied.
        const TParamOutcome expected = ExpectedRestore({~value, otherBar}, kTag, value);
        report.Same("a restore reads 4 bytes in one Read", "Read(4)", TransfersText(loading));
        report.Check(
            "a restore stores the value and re-applies it: one controller value, the bar moved, no notice or hint",
            OutcomeText(expected) == OutcomeText(got), [&] {
                return std::make_pair(OutcomeText(expected) + " after restoring " + std::to_string(value) +
                                          " with the bar at " + std::to_string(otherBar),
                                      OutcomeText(got));
            });
        CheckStreamKept(report, loading);

        TMemoryStream again;
        plug_.PersistState(&again, true);
        plug_.Host().ClearCalls();
        report.Same("save, restore and save again give the same 4 bytes", BytesText(saved.Bytes),
                    BytesText(again.Bytes));
    }

    // The expected outcome is that of a restore of the value already stored: the bytes that did
    // arrive must not reach it, yet the controller value and the bar are still handled.
    void PoorRestore(TRound& round, const TPoorStream& poor) {
        // Stored value, bar and stream content are drawn in this fixed order, so a seed reproduces
        // the whole case.
        const int32_t stored = round.random.Between(-100000, 100000), bar = RandomPosition(round.random);
        shown_.SetState({stored, bar});
        TMemoryStream stream;
        poor.prepare(stream, round.random);
        const TParamOutcome got = Restore(stream);
        const TParamOutcome expected = ExpectedRestore({stored, bar}, kTag, stored);
        round.report.Check(std::string("a restore from ") + poor.what + " keeps the stored value and re-applies it",
                           OutcomeText(expected) == OutcomeText(got), [&] {
                               return std::make_pair(OutcomeText(expected) + " with stored " + std::to_string(stored) +
                                                         " and the bar at " + std::to_string(bar),
                                                     OutcomeText(got));
                           });
        CheckStreamKept(round.report, stream);
    }

    // SetState leaves the call record empty, so any call found afterwards comes from the save.
    void FailingSave(TCheckReport& report, int32_t value) {
        shown_.SetState({value, kBarStart});
        TMemoryStream failing;
        failing.FailWrites = true;
        plug_.PersistState(&failing, true);
        report.Same("a save to a failing stream calls nothing and keeps the value",
                    "no calls, stored " + std::to_string(value),
                    CallsText(plug_.Calls()) + ", stored " + std::to_string(plug_.HandleParam(0, 0, PF_GetValue)));
        plug_.Host().ClearCalls();
    }

    // Declared before plug_, which refers to the instance inside it; members are initialised in
    // this order.
    TShownPlug shown_;
    TPlugUnderTest& plug_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeStateChecks(TGroupSetup& setup) { return std::make_unique<TStateChecks>(setup); }
