// The binary interface: the module file's export and imports, the object
// layout at its offsets, the information record, the table, and the host's
// bytes 16 to 147 that no entry may touch.
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/MemoryStream.h"
#include "host/ModuleImage.h"
#include "host/Utf8.h"
#include "host/drive/MessagePump.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "sdk/Def.h"

namespace {

// Tests the module first as a file, once when the group is built, and then in each round through
// two live instances. A round goes from the untouched objects to their layout, the information
// record, the entries that must do nothing and a run of random calls, and ends both instances. The
// order matters: the layout checks expect objects on which no entry has been called. The steps
// share each instance's log of host calls, which is cleared between them so that one step's calls
// are not counted against the next.
std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text.empty() ? "none" : text;
}

// Goes from the coarse to the fine and stops at the first failure that would leave the later
// checks without tables to read.
void CheckFile(TCheckReport& report, const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    // The braces matter: with parentheses this line could be read as the declaration of a
    // function.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string problem = ModuleImageProblem(bytes.data(), bytes.size());
    // Same compares texts, so an empty problem is replaced by the expected words to make the two
    // equal.
    if (!report.Same("the file is a 32-bit x86 Windows DLL", "a PE32 i386 DLL",
                     problem.empty() ? "a PE32 i386 DLL" : problem))
        return;
    TPeImage image;
    try {
        image = ReadPeImage(bytes);
    } catch (const TPeFormatError& error) {
        report.Fail("the file's tables lie inside the file", "well-formed tables", error.what());
        return;
    }
    // Joined gives "none" for an empty list, so these three checks pass exactly when no mismatch
    // was found; two mismatches would read "a; b".
    report.Same("the export directory names the module \"KestroPlug.dll\"", "none",
                Joined(ModuleNameMismatches(image)));
    report.Same("CreatePlugInstance is the one export, by name at ordinal 1", "none", Joined(ExportMismatches(image)));
    report.Same("every import is a Windows system DLL", "none", Joined(ImportMismatches(image)));
    std::string imports;
    for (const std::string& dll : image.Imports) imports += " " + dll;
    report.Info("imports:" + imports);
}

// The words and bytes of an object that no entry may change.
struct TFixedPart {
    // The word at offset 12 is left out on purpose: it holds the editor's window and changes when
    // the editor is shown.
    uint32_t table, tag, info;
    bool zero;
};

TFixedPart FixedPartOf(const TPlugUnderTest& plug) {
    return {plug.Word(0), plug.Word(4), plug.Word(8), plug.HostPartZero()};
}

// The module and the host window last as long as the group, while the instances live for one
// round.
class TBinaryInterfaceChecks final : public TCheckGroup {
public:
    explicit TBinaryInterfaceChecks(TGroupSetup& setup) : module_(setup.modulePath) {
        CheckFile(setup.report, setup.modulePath);
        hostWindow_ = windows_.Make(0);
    }

    void Round(TRound& round) override {
        TCheckReport& report = round.report;
        const int32_t tagA = RandomTag(round.random);
        int32_t tagB = RandomTag(round.random);
        // The complement differs from every value, so the tags are distinct even when both draws
        // agree: 0 and 0 become 0 and -1. With equal tags the layout check could not tell one
        // instance's tag from the other's.
        if (tagB == tagA) tagB = ~tagA;
        TPlugUnderTest a(module_, tagA, hostWindow_), b(module_, tagB, hostWindow_);
        // Everything below reads through the objects' addresses, so the round ends if either is
        // missing.
        if (!CheckMade(report, a) || !CheckMade(report, b)) return;
        report.Check("two instances are two objects", a.Address() != b.Address(),
                     [] { return std::make_pair("two addresses", "the same one twice"); });
        // Must come before any entry is called, as showing the editor would fill the word at
        // offset 12.
        CheckLayout(report, a, b);
        CheckInformationRecord(report, a);
        CheckQuietEntries(report, a, round.random);
        // Every entry once on each instance first, so that the warm-up round
        // fills whatever the module and the system keep once used.
        for (TPlugUnderTest* plug : {&a, &b})
            for (int entry = 0; entry < kEntryKinds; ++entry) CallAndCheck(report, *plug, round.random, entry);
        // The load grows with the level: 8 calls at level 1, 80 at level 10, spread over both
        // instances so that their calls interleave.
        for (int i = 0; i < 8 * round.level; ++i)
            CallAndCheck(report, round.random.Chance(50) ? a : b, round.random,
                         round.random.Between(0, kEntryKinds - 1));
        // Either instance may be the first to go, so the other has to outlive it in some rounds
        // and not in others.
        for (TPlugUnderTest* plug : round.random.Chance(50) ? std::vector{&a, &b} : std::vector{&b, &a})
            CheckDestroy(report, *plug);
    }

private:
    // Edge values get a share of their own, since a plain 32-bit draw would hardly ever hit 0, -1
    // or the two limits.
    static int32_t RandomTag(TSeededRandom& random) {
        const std::vector<int32_t> special = {0, 1, -1, INT32_MAX, INT32_MIN};
        return random.Chance(30) ? random.Pick(special) : int32_t(random.Next());
    }

    // Has to be the first look at a new instance, while its log holds only what creation sent.
    // Just a missing object gives false; a wrong call is reported and the round goes on.
    bool CheckMade(TCheckReport& report, TPlugUnderTest& plug) {
        if (!report.Check("CreatePlugInstance returns an object", plug.Live(),
                          [] { return std::make_pair("an address", "0"); }))
            return false;
        report.Same("CreatePlugInstance calls the host once, with HM_QueryText and the new tag",
                    CallsText({MessageCall(plug.Tag(), HM_QueryText, 0, 0)}), CallsText(plug.Calls()));
        plug.Host().ClearCalls();
        return true;
    }

    void CheckLayout(TCheckReport& report, const TPlugUnderTest& a, const TPlugUnderTest& b) {
        for (const TPlugUnderTest* plug : {&a, &b})
            report.Same("HostTag at offset 4 is the tag given", std::to_string(plug->Tag()),
                        std::to_string(int32_t(plug->Word(4))));
        report.Check("the table pointer at offset 0 lies in the module and is the same for every instance",
                     a.Word(0) == b.Word(0) && module_.Contains(a.Table()), [&] {
                         return std::make_pair("one table in the module",
                                               HexText(a.Word(0)) + " and " + HexText(b.Word(0)));
                     });
        // One check name for all 18 entries gives one line in the report, and a failure says which
        // entry it was. Reading a's table is enough where the check above found b's pointer equal.
        for (int entry = 0; entry < TRawPlug::kEntries; ++entry)
            report.Check("the table's 18 entries lie in the module", module_.Contains(a.Table()[entry]), [&] {
                return std::make_pair("an address in the module at entry " + std::to_string(entry),
                                      HexText(uint32_t(uintptr_t(a.Table()[entry]))));
            });
        report.Check(
            "PlugInfo at offset 8 lies in the module and is the same for every instance",
            a.Word(8) == b.Word(8) && module_.Contains(reinterpret_cast<const void*>(uintptr_t(a.Word(8)))), [&] {
                return std::make_pair("one record in the module", HexText(a.Word(8)) + " and " + HexText(b.Word(8)));
            });
        for (const TPlugUnderTest* plug : {&a, &b}) {
            report.Same("EditorWindow at offset 12 is 0 before the first CMD_ShowEditor", HexText(0),
                        HexText(plug->Word(12)));
            report.Check("bytes 16 to 147 of a new object are zero", plug->HostPartZero(),
                         [] { return std::make_pair("zero bytes", "bytes that are not"); });
        }
    }

    void CheckInformationRecord(TCheckReport& report, const TPlugUnderTest& plug) {
        const auto* info = reinterpret_cast<const uint8_t*>(uintptr_t(plug.Word(8)));
        // Copying the four bytes reads a word without assuming anything about the record's
        // alignment.
        auto word = [&](int offset) {
            uint32_t value;
            std::memcpy(&value, info + offset, 4);
            return value;
        };
        // The word is itself an address, read as text only if it lies in the module. The quotes
        // keep a name apart from the words used for a failure.
        auto text = [&](int offset) {
            const char* at = reinterpret_cast<const char*>(uintptr_t(word(offset)));
            return at == nullptr          ? std::string("null")
                   : module_.Contains(at) ? "\"" + std::string(at) + "\""
                                          : "a text outside the module";
        };
        // With the two name pointers at 4 and 8, these words cover bytes 0 to 27; the loop below
        // takes the remaining 124, up to 151.
        const struct {
            const char* what;
            int offset;
            uint32_t value;
        } kWords[] = {{"information record: word 0 is 1", 0, 1},
                      {"information record: word 12 is 0x40", 12, 0x40},
                      {"information record: ParameterCount is 1", 16, 1},
                      {"information record: word 20 is 0", 20, 0},
                      {"information record: word 24 is 1", 24, 1}};
        for (const auto& w : kWords) report.Same(w.what, HexText(w.value), HexText(word(w.offset)));
        report.Same("information record: PluginName is the module's \"Zantrel LFO Internal Controller\"",
                    "\"Zantrel LFO Internal Controller\"", text(4));
        report.Same("information record: PluginAbbrev is the module's \"ZnLFO IC\"", "\"ZnLFO IC\"", text(8));
        int nonZero = 0;
        // Each comparison adds 0 or 1, so the sum is the number of stray bytes, not their
        // position.
        for (int offset = 28; offset < 152; ++offset) nonZero += info[offset] != 0;
        report.Same("information record: bytes 28 to 151 are zero", "0 bytes not zero",
                    std::to_string(nonZero) + " bytes not zero");
    }

    void CheckQuietEntries(TCheckReport& report, TPlugUnderTest& plug, TSeededRandom& random) {
        // Copied once before the loop, so the later comparisons also show a change that builds up
        // over the passes.
        std::vector<uint8_t> before(148);
        std::memcpy(before.data(), plug.Address(), before.size());
        for (int i = 0; i < 3; ++i) {
            const int32_t event = int32_t(random.Next()), value = int32_t(random.Next()),
                          flags = int32_t(random.Next());
            const int32_t answer = plug.HostEvent(event, value, flags);
            report.Check("HostEvent answers 0 and calls nothing", answer == 0 && plug.Calls().empty(), [&] {
                return std::make_pair("0 and no calls from HostEvent(" + std::to_string(event) + ", " +
                                          std::to_string(value) + ", " + std::to_string(flags) + ")",
                                      std::to_string(answer) + " and " + CallsText(plug.Calls()));
            });
            plug.Entry7(event, value, flags);
            report.Same("entry 7 calls nothing", "no calls", CallsText(plug.Calls()));
            report.Check("entry 7 changes none of the object's 148 bytes",
                         std::memcmp(before.data(), plug.Address(), before.size()) == 0,
                         [] { return std::make_pair("the bytes as they were", "changed bytes"); });
            plug.Host().ClearCalls();
        }
    }

    // One entry with arguments from the seed, then the fixed part checked.
    void CallAndCheck(TCheckReport& report, TPlugUnderTest& plug, TSeededRandom& random, int entry) {
        // Both snapshots are copies, so the one from before stays as it was while the entry runs.
        const TFixedPart before = FixedPartOf(plug);
        const std::string call = CallOneEntry(plug, random, entry);
        const TFixedPart after = FixedPartOf(plug);
        // No comparison with the earlier state is needed, as these bytes must be zero from
        // creation on.
        report.Check("bytes 16 to 147 stay zero through every entry", after.zero,
                     [&] { return std::make_pair("zero bytes after " + call, "bytes that are not"); });
        report.Check("the table pointer, HostTag and PlugInfo never change",
                     after.table == before.table && after.tag == before.tag && after.info == before.info, [&] {
                         return std::make_pair("table " + HexText(before.table) + ", tag " + HexText(before.tag) +
                                                   ", PlugInfo " + HexText(before.info) + " after " + call,
                                               "table " + HexText(after.table) + ", tag " + HexText(after.tag) +
                                                   ", PlugInfo " + HexText(after.info));
                     });
        // Entries may call the host here, but CheckDestroy expects an empty log, so each call's
        // records are dropped.
        plug.Host().ClearCalls();
    }

    // Counts the kinds of call in CallOneEntry, 0 to 8, not the table's entries. A new kind needs
    // both a case there and a higher number here, or it is never drawn.
    static constexpr int kEntryKinds = 9;

    // Makes one call of the given kind and returns its description, which CallAndCheck puts into a
    // failure's text. Results are not judged here; only the object's fixed part is, by the caller.
    std::string CallOneEntry(TPlugUnderTest& plug, TSeededRandom& random, int entry) {
        const int32_t x = random.Between(-100000, 200000), y = int32_t(random.Next());
        switch (entry) {
            case 0:
                plug.ShowEditorIn(hostWindow_);
                // Serves the messages that showing the editor left in the queue, so that their
                // effect too falls before the second snapshot.
                DeliverQueued();
                return "HostCommand(CMD_ShowEditor, 0, a host window)";
            case 1:
                // A window of 0 hides the editor. In the random calls this can also come when the
                // editor is already hidden.
                plug.HostCommand(CMD_ShowEditor, 0, 0);
                return "HostCommand(CMD_ShowEditor, 0, 0)";
            case 2:
                plug.HostCommand(random.Between(1, 40), y, x);
                return "HostCommand(an unknown command, " + std::to_string(y) + ", " + std::to_string(x) + ")";
            case 3:
                plug.IdleTick();
                return "IdleTick()";
            case 4: {
                TMemoryStream stream;
                plug.PersistState(&stream, true);
                // Saving leaves the position at the end; without the rewind the load would find
                // nothing to read.
                stream.Position = 0;
                plug.PersistState(&stream, false);
                return "PersistState(save), then PersistState(load)";
            }
            case 5: {
                std::vector<char> buffer(1024, '#');
                const int32_t section = random.Between(-2, 10);
                plug.QueryName(section, random.Between(-1, 2), y, buffer.data());
                return "QueryName(" + std::to_string(section) + ", ...)";
            }
            case 6:
                plug.HostEvent(x, y, x ^ y);
                return "HostEvent(" + std::to_string(x) + ", ...)";
            case 7: {
                // Keeps the low 12 bits, so the flags range from 0 to 4095 in any combination.
                const int32_t flags = int32_t(random.Next() & 0xfff);
                plug.HandleParam(0, x, flags);
                return "HandleParam(0, " + std::to_string(x) + ", " + FlagsText(flags) + ")";
            }
            // Reached with 8, the last kind.
            default:
                plug.Entry7(x, y, x);
                return "entry 7";
        }
    }

    void CheckDestroy(TCheckReport& report, TPlugUnderTest& plug) {
        // Read before the end, because the object's memory must not be touched once Destroy has
        // run. It is null if no editor window is recorded, and then there is no window to check.
        const HWND editor = plug.EditorWindow();
        plug.Destroy();
        report.Same("DestroyInstance calls nothing back", "no calls", CallsText(plug.Calls()));
        if (editor != nullptr)
            report.Check("DestroyInstance destroys the editor's window", !IsWindow(editor),
                         [] { return std::make_pair("no window", "the window still there"); });
    }

    // Declared before the windows and so destroyed after them: the module is still held while the
    // host's windows are torn down.
    TLoadedPlugModule module_;
    THostWindows windows_;
    HWND hostWindow_ = nullptr;
};

}  // namespace

// Matches the make pointer in TCheckGroupEntry, through which the group table builds this group.
std::unique_ptr<TCheckGroup> MakeBinaryInterfaceChecks(TGroupSetup& setup) {
    return std::make_unique<TBinaryInterfaceChecks>(setup);
}
