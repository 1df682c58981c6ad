// The host's side of a soak: table entries with arguments inside and
// outside what the interface allows, host windows, and the host's answers.
#include <algorithm>
#include <cstring>

#include "KestroPlug.h"
#include "host/MemoryStream.h"
#include "lfo/SynthRes.h"
#include "lfo/TestPlug.h"
#include "oracle/ExpectedCalls.h"
#include "tests/soak/ExpectedCalls.h"
#include "tests/soak/SoakWorld.h"
#include "toolkit/Application.h"
#include "toolkit/headless/Headless.h"

namespace {

// The cast shows a negative value as its 32-bit pattern, so -1 gives "0xffffffff". The longest
// text is ten characters and its terminator, which fits in 16.
std::string Hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<uint32_t>(v));
    return text;
}

std::string Tagged(const char* entry, int32_t tag) { return std::string(entry) + " tag=" + std::to_string(tag); }

// Shifting the unsigned copy keeps negative values well defined. 258 (0x102) becomes the bytes 2,
// 1, 0, 0, the layout that SaveState expects in the stream and RestoreState puts there.
std::vector<uint8_t> LittleEndian(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

std::string Bytes(const std::vector<uint8_t>& bytes) {
    std::string s = "[";
    // The size passes 1 once a number follows the bracket, so only later bytes get a space before
    // them: {1, 2} gives "[1 2]" and an empty block "[]".
    for (uint8_t b : bytes) s += (s.size() > 1 ? " " : "") + std::to_string(b);
    return s + "]";
}

// Writes out a stream's log for failure messages. Each transfer starts with its own space, so a
// refused save reads " Write(4, null count)->0".
std::string Transfers(const TMemoryStream& s) {
    std::string text;
    for (const TMemoryStream::TTransfer& t : s.Transfers())
        text += std::string(t.op == TMemoryStream::TTransfer::Op::Read ? " Read" : " Write") + "(" +
                std::to_string(t.count) + (t.nullCountPointer ? ", null count" : "") + ")->" +
                std::to_string(t.transferred);
    return text.empty() ? " none" : text;
}

}  // namespace

void TSoakWorld::CreateInstance() {
    const int h = static_cast<int>(random_.Below(static_cast<uint32_t>(hosts_.size())));
    THostObject& host = *hosts_[h];
    // The query text is absent, empty, over 4000 characters long or, in two cases of five, an
    // ordinary name. Absent and empty stay distinct on the host's side, but both must leave the
    // instance with an empty HostText.
    switch (random_.Below(5)) {
        case 0: host.QueryText.reset(); break;
        case 1: host.QueryText = ""; break;
        case 2: host.QueryText = std::string(4000 + random_.Below(200), 'q'); break;
        default: host.QueryText = "host " + std::to_string(h); break;
    }
    const int32_t tag = NewTag();
    Describe("CreatePlugInstance host#" + std::to_string(h) + " tag=" + std::to_string(tag) + " query text " +
             (host.QueryText ? std::to_string(host.QueryText->size()) + " chars" : "none"));
    TKestroPlug* object = CreatePlugInstance(host.Host(), tag);
    if (object == nullptr) Fail("CreatePlugInstance", "an object", "null");
    const TRawPlug raw(object);
    // The first instance sets the expected first word of an object; later ones leave it as it is.
    if (expectedTable_ == 0) expectedTable_ = raw.Word(0);
    auto* plug = static_cast<TTestPlug*>(object);
    // The serial is raised before use and never reused here, so it still identifies the instance
    // when erasures shift positions in live_. EndArmedVictim finds its victim that way.
    live_.push_back({raw, plug, h, tag, ++serial_, oracle::kBarStart, oracle::kBarStart, oracle::kSpeedStart, 0, 0, false});
    ++figures_.instances;
    // Creation is expected to make one call to the host, the request for its text, under the new
    // tag and to the host object that was passed in.
    ExpectCalls({expect::Message(h, tag, HM_QueryText, 0, 0)});
    if (plug->HostText != host.QueryText.value_or(""))
        Fail("HostText", std::to_string(host.QueryText.value_or("").size()) + " chars copied",
             std::to_string(plug->HostText.size()) + " chars");
    appWindow_ = host.Host()->AppWindow;
    if (resModule_ == nullptr) resModule_ = SynthResModule;
}

void TSoakWorld::DestroyInstance() { EndAnyInstance(false); }

// Ended on a worker, the instance is ended for the host at once; its
// windows go when the editor's thread serves what was posted to it.
void TSoakWorld::EndAnyInstance(bool onWorker) {
    // Needs at least one live instance, since the index drawn is used at once.
    const size_t at = random_.Below(static_cast<uint32_t>(live_.size()));
    // A copy, because the record is erased before the instance is destroyed and its raw object and
    // tag are still needed.
    const TInstance gone = live_[at];
    Describe(Tagged("DestroyInstance", gone.tag) + (onWorker ? " on a worker" : "") +
             (TimerRunning(gone) ? " (generator running)" : ""));
    // Listed before anything is destroyed, so that NoteGoneWindows has the earlier set to work
    // from.
    const std::vector<TWindowHandle> before = OurWindows();
    live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(at));
    if (onWorker) {
        worker_.Run([&] { gone.raw.Destroy(); });
        // Checks the destroy on the worker by itself, before the posted work runs on this thread.
        // The check after both branches then covers that work too.
        ExpectNoCalls();
        headless::ServePosted();
    } else {
        gone.raw.Destroy();
    }
    ExpectNoCalls();
    NoteGoneWindows(before);
}

void TSoakWorld::ShowEditor() {
    TInstance& i = AnyInstance();
    TSynthEditorForm& e = i.Editor();
    const TWindowHandle value = AnyParentWindow();
    // One time in five the index is drawn from the extremes, yet the expectations below don't
    // depend on it: the command must act the same whatever index comes with it.
    const int32_t index = random_.Chance(80) ? 0 : random_.Extreme();
    // Only a handle that is a host window now counts as a parent. Zero and any other handle must
    // both leave the editor hidden and without a parent.
    const bool toWindow = value != 0 && IsHostWindow(value);
    Describe(Tagged("HostCommand(CMD_ShowEditor)", i.tag) + " index=" + std::to_string(index) + " value=" +
             Hex(static_cast<int32_t>(value)) + (toWindow ? " (a host window)" : value ? " (no window)" : ""));
    const std::vector<TWindowHandle> before = OurWindows();
    // The old handle and parent must be read before the command, which may replace both; the
    // keep-or-remake check below compares against them.
    const bool hadHandle = e.HandleAllocated();
    const TWindowHandle oldHandle = hadHandle ? e.Handle() : 0;
    const TWindowHandle oldParent = e.ParentWindow();
    const int32_t result = i.raw.HostCommand(CMD_ShowEditor, index, static_cast<int32_t>(value));
    ExpectNoCalls();
    if (result != 0) Fail("HostCommand's result", "0", std::to_string(result));
    const TWindowHandle parent = toWindow ? value : 0;
    // Holds for hiding as well: after the command the editor has a window even when it isn't
    // shown.
    if (!e.HandleAllocated()) Fail("the editor's window after CMD_ShowEditor", "one", "none");
    // Word 12 of the object is where the host reads the editor's window, so it must match the
    // form's own handle after each show or hide.
    const TWindowHandle now = i.raw.Word(12);
    if (now != e.Handle()) Fail("EditorWindow", std::to_string(e.Handle()), std::to_string(now));
    if (headless::ParentOf(now) != parent)
        Fail("the editor window's parent", std::to_string(parent), std::to_string(headless::ParentOf(now)));
    if (headless::IsWindowShown(now) != toWindow || e.Visible() != toWindow)
        Fail("the editor", toWindow ? "shown" : "hidden", toWindow ? "hidden" : "shown");
    if (hadHandle) {
        // The window is kept when it had a parent before and has one now, or had none both times.
        // Moving from host window A to B must keep the handle; going from no parent to A, or from
        // A to none, must give a new one.
        const bool keep = (oldParent == 0) == (parent == 0);
        if ((now == oldHandle) != keep)
            Fail("the editor's window", keep ? "kept (re-parented in place)" : "made anew (parent came or went)",
                 keep ? "made anew" : "kept");
    }
    // The model's record must follow the window: DestroyHostWindow picks out the editors it takes
    // along by this parent.
    i.editorWindow = now;
    i.parent = parent;
    NoteGoneWindows(before);
}

void TSoakWorld::OtherCommand() {
    TInstance& i = AnyInstance();
    int32_t command = random_.Pick<int32_t>({1, 2, -1, INT32_MIN, INT32_MAX, 0x100});
    // Setting the lowest bit makes the random command odd, so it can never be 0.
    if (random_.Chance(30)) command = static_cast<int32_t>(random_.Bits() | 1);
    const TWindowHandle value = AnyParentWindow();
    Describe(Tagged("HostCommand", i.tag) + " command=" + std::to_string(command) + " value=" +
             Hex(static_cast<int32_t>(value)));
    TSynthEditorForm& e = i.Editor();
    // The editor's state before the call. An unknown command must neither create, replace nor drop
    // the window, nor change its visibility.
    const bool hadHandle = e.HandleAllocated();
    const TWindowHandle handle = hadHandle ? e.Handle() : 0;
    const bool visible = e.Visible();
    const int32_t result = i.raw.HostCommand(command, random_.Extreme(), static_cast<int32_t>(value));
    ExpectNoCalls();
    if (result != 0) Fail("HostCommand's result", "0", std::to_string(result));
    if (e.HandleAllocated() != hadHandle || (hadHandle && e.Handle() != handle) || e.Visible() != visible)
        Fail("the editor after an unknown command", "untouched", "changed");
}

void TSoakWorld::IdleTick() {
    TInstance& i = AnyInstance();
    TPoint cursor;
    std::string where;
    TInstance* over = AnyShownEditor();
    if (over != nullptr && random_.Chance(70)) {
        const TPoint client = AnyEditorPoint();
        // The point is drawn in the editor's client coordinates and converted, because the cursor
        // is set in screen coordinates.
        cursor = ScreenPointOf(*over, client);
        where = "over tag=" + std::to_string(over->tag) + "'s editor at " + std::to_string(client.X) + "," +
                std::to_string(client.Y);
    } else {
        cursor = {random_.Between(-5000, 5000), random_.Between(-5000, 5000)};
        where = "at screen " + std::to_string(cursor.X) + "," + std::to_string(cursor.Y);
    }
    headless::SetCursorPos(cursor);
    // One roll decides the capture: below 20 releases it, 20 to 29 gives it to the shown editor or
    // its bar, 30 to 39 to a foreign window. With no editor shown, 20 to 29 falls through to the
    // foreign window too. From 40 up, whatever an earlier step left stays in place.
    const uint32_t roll = random_.Below(100);
    if (roll < 20) {
        headless::SetCapture(0);
        where += ", capture released";
    } else if (roll < 30 && over != nullptr) {
        TSynthEditorForm& e = over->Editor();
        headless::SetCapture(random_.Chance(50) ? e.Handle() : e.ControllerBar->Handle());
        where += ", capture on tag=" + std::to_string(over->tag) + "'s editor";
    } else if (roll < 40) {
        headless::SetCapture(NoWindow());
        where += ", capture in a window not ours";
    }
    Describe(Tagged("IdleTick", i.tag) + ", pointer " + where);

    // The hint of the control under the pointer, unless one of ours holds the mouse.
    std::optional<std::string> hint;
    // The hint is worked out before the call. It stays unset when one of our controls holds the
    // mouse or none is under the pointer, and then no call is expected. Any control of ours other
    // than a live instance's controller bar gives an empty hint, which is not the same as unset.
    if (FindControl(platform::GetCaptureWindow()) == nullptr) {
        if (TWinControl* c = FindControl(platform::WindowFromPoint(cursor))) {
            const bool onBar = std::any_of(live_.begin(), live_.end(),
                                           [&](const TInstance& l) { return l.Editor().ControllerBar == c; });
            hint = onBar ? oracle::kBarHint : "";
        }
    }
    i.raw.IdleTick();
    TCalls expected;
    // Only a change of hint is reported, so resting on the bar for two ticks sends one call. It
    // goes to the newest instance's host and tag, whichever instance was ticked. An unset hint
    // leaves appHint_ alone, so leaving the bar for empty screen and coming back sends nothing.
    if (hint && *hint != appHint_) {
        const TInstance* newest = Newest();
        expected.push_back(expect::Hint(newest->host, newest->tag, GetLongHint(*hint)));
        appHint_ = *hint;
    }
    ExpectCalls(expected);
}

void TSoakWorld::SaveState() {
    TInstance& i = AnyInstance();
    TMemoryStream stream;
    stream.FailWrites = random_.Chance(15);
    // Every nonzero value must mean save, as 0 means load. 0x100 has a zero low byte, so it would
    // show up a test of that byte alone.
    const int32_t save = random_.Pick<int32_t>({1, -1, 2, 0x100, INT32_MIN, INT32_MAX});
    Describe(Tagged("PersistState(save)", i.tag) + " save=" + std::to_string(save) +
             (stream.FailWrites ? " into a failing stream" : ""));
    i.raw.PersistState(&stream, save);
    ExpectNoCalls();
    // One write of four bytes with a null count pointer, tried once even when the stream refuses
    // it; only the transferred count differs, 0 instead of 4.
    const std::vector<TMemoryStream::TTransfer> write = {
        {TMemoryStream::TTransfer::Op::Write, 4, true, stream.FailWrites ? 0u : 4u}};
    if (stream.Transfers() != write) Fail("the stream's transfers", " Write(4, null count)", Transfers(stream));
    if (stream.RefCount() != 0) Fail("the stream's references", "untouched", std::to_string(stream.RefCount()));
    // A refused write leaves no state to compare or to keep for a later restore.
    if (stream.FailWrites) return;
    if (stream.Bytes != LittleEndian(i.value)) Fail("the saved state", Bytes(LittleEndian(i.value)), Bytes(stream.Bytes));
    // Keeps up to eight states for RestoreState; after that a new one replaces one drawn at
    // random. The value is stored beside the bytes so a restore knows what to expect.
    if (saved_.size() < 8) saved_.push_back({stream.Bytes, i.value});
    else random_.Pick(saved_) = {stream.Bytes, i.value};
}

void TSoakWorld::RestoreState() {
    TInstance& i = AnyInstance();
    TMemoryStream stream;
    // Starts as the current value, which remains the expected one for the short, limited and
    // failing streams below: a load that doesn't get all four bytes must not change the value.
    int32_t value = i.value;
    std::string kind;
    // With nothing saved yet only the five made-up streams can be drawn, so the default case never
    // picks from an empty list. Otherwise it takes two draws of seven.
    switch (random_.Below(saved_.empty() ? 5 : 7)) {
        case 0: {
            value = random_.Extreme();
            stream.Bytes = LittleEndian(value);
            kind = "a whole block of " + std::to_string(value);
            break;
        }
        case 1: {
            value = random_.Extreme();
            stream.Bytes = LittleEndian(value);
            // Bytes after the first four must be ignored; the transfer check below also rules out
            // reading them.
            stream.Bytes.resize(4 + random_.Between(1, 8), 0xEE);
            kind = "a long stream starting with " + std::to_string(value);
            break;
        }
        case 2:
            stream.Bytes.assign(random_.Below(4), 0xAB);
            kind = "a short stream of " + std::to_string(stream.Bytes.size()) + " bytes";
            break;
        case 3:
            stream.Bytes = LittleEndian(random_.Extreme());
            // All four bytes are there, but one read delivers at most three. Since a second read
            // isn't allowed, the load counts as incomplete.
            stream.ReadLimit = random_.Between(1, 3);
            kind = "a stream delivering " + std::to_string(*stream.ReadLimit) + " bytes a read";
            break;
        case 4:
            stream.Bytes = LittleEndian(random_.Extreme());
            stream.FailReads = true;
            kind = "a failing stream";
            break;
        default: {
            const TSavedState& s = random_.Pick(saved_);
            stream.Bytes = s.bytes;
            value = s.value;
            kind = "a saved state of " + std::to_string(value);
            break;
        }
    }
    Describe(Tagged("PersistState(load)", i.tag) + " from " + kind);
    i.raw.PersistState(&stream, 0);
    ++figures_.restores;
    // Whatever the stream does, the load must make exactly one read and ask for four bytes, with
    // no retry after a short or failed one.
    const auto& t = stream.Transfers();
    if (t.size() != 1 || t[0].op != TMemoryStream::TTransfer::Op::Read || t[0].count != 4)
        Fail("the stream's transfers", " Read(4)", Transfers(stream));
    if (stream.RefCount() != 0) Fail("the stream's references", "untouched", std::to_string(stream.RefCount()));
    // The oracle is asked even when the value is unchanged, so the state and the host calls that
    // follow a restore come from one rule for all kinds of stream.
    const oracle::TParamOutcome out = oracle::ExpectedRestore({i.value, i.bar}, i.tag, value);
    i.value = out.state.stored;
    i.bar = out.state.bar;
    ExpectCalls(expect::To(i.host, out.calls));
}

void TSoakWorld::QueryName() {
    TInstance& i = AnyInstance();
    const int32_t section = random_.Chance(70) ? random_.Pick<int32_t>({0, 7}) : random_.Extreme();
    const int32_t index = AnyIndex();
    // Never zero, so a terminator found in the buffer must have been written by the call.
    const auto filler = static_cast<char>(random_.Between(1, 255));
    Describe(Tagged("QueryName", i.tag) + " section=" + std::to_string(section) + " index=" + std::to_string(index));
    char buffer[512];
    std::memset(buffer, filler, sizeof buffer);
    i.raw.QueryName(section, index, random_.Extreme(), buffer);
    ExpectNoCalls();
    // Only index 0 in the two known sections has a name. Everything else must give an empty
    // string, not an untouched buffer.
    const std::string expected = index != 0 ? ""
                                 : section == NS_Param ? oracle::kParamName
                                 : section == NS_DisplayName ? oracle::kDisplayName : "";
    // The terminator is looked for first, because comparing the buffer as a string would run past
    // its end without one. The message is cut at 64 characters for the same reason.
    if (std::memchr(buffer, 0, sizeof buffer) == nullptr || buffer != expected)
        Fail("the name", "\"" + expected + "\"", "\"" + std::string(buffer, strnlen(buffer, 64)) + "\"");
    // Starts after the terminator: for an empty name byte 0 is the terminator and bytes 1 to 511
    // must still hold the filler.
    for (size_t at = expected.size() + 1; at < sizeof buffer; ++at)
        if (buffer[at] != filler) Fail("the host's buffer beyond the name", "untouched", "byte " + std::to_string(at) + " written");
}

void TSoakWorld::HostEvent() {
    TInstance& i = AnyInstance();
    // No combination of arguments may lead to a host call or a result other than 0.
    const int32_t event = random_.Extreme(), value = random_.Extreme(), flags = random_.Extreme();
    Describe(Tagged("HostEvent", i.tag) + " " + std::to_string(event) + ", " + std::to_string(value) + ", " + Hex(flags));
    const int32_t result = i.raw.HostEvent(event, value, flags);
    ExpectNoCalls();
    if (result != 0) Fail("HostEvent's result", "0", std::to_string(result));
}

// The flag rules in their order, on the model.
void TSoakWorld::HandleParam() {
    TInstance& i = AnyInstance();
    const int32_t index = AnyIndex();
    // Half the values lie in or just around the 16-bit range, where limits and scaling matter; the
    // rest are extremes.
    const int32_t value = random_.Chance(50) ? random_.Between(-10, 65600) : random_.Extreme();
    const int32_t flags = AnyFlags();
    Describe(Tagged("HandleParam", i.tag) + " index=" + std::to_string(index) + " value=" + std::to_string(value) +
             " flags=" + Hex(flags));
    // For any index but 0 the value must come back as it was, with no host calls and no change to
    // the model.
    int32_t v = value;
    TCalls expected;
    if (index == 0) {
        // The oracle works from the stored value and the bar's position before the call, so both
        // are passed in first and then replaced by its outcome.
        const oracle::TParamOutcome out = oracle::ExpectedHandleParam({i.value, i.bar}, i.tag, value, flags);
        v = out.result;
        i.value = out.state.stored;
        i.bar = out.state.bar;
        expected = expect::To(i.host, out.calls);
    }
    const int32_t result = i.raw.HandleParam(index, value, flags);
    ExpectCalls(expected);
    if (result != v) Fail("HandleParam's result", std::to_string(v), std::to_string(result));
}

void TSoakWorld::GetValue() {
    TInstance& i = AnyInstance();
    constexpr int32_t acting = PF_SetValue | PF_ShowHint | PF_SetControl | PF_FromFullRange | PF_NoControllerOut;
    // Random bits are added half the time, but those that would store, report or convert are
    // masked out, so the call stays a pure read. The value argument is random as well and must not
    // affect the result.
    const int32_t flags = PF_GetValue | (random_.Chance(50) ? static_cast<int32_t>(random_.Bits()) & ~acting : 0);
    Describe(Tagged("HandleParam", i.tag) + " index=0 flags=" + Hex(flags) + " (a read)");
    const int32_t result = i.raw.HandleParam(0, random_.Extreme(), flags);
    ExpectNoCalls();
    if (result != i.value) Fail("the value read", std::to_string(i.value), std::to_string(result));
}

void TSoakWorld::Entry7() {
    TInstance& i = AnyInstance();
    const int32_t a = random_.Extreme(), b = random_.Extreme(), c = random_.Extreme();
    Describe(Tagged("entry 7", i.tag) + " " + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c));
    i.raw.Entry7(a, b, c);
    ExpectNoCalls();
}

void TSoakWorld::CreateHostWindow() {
    // The counter is raised first, so the first window lies at x 2000, the seventh at 8000 and the
    // eighth at 1000, after which the places repeat.
    const TPoint origin{1000 * (++hostWindowsMade_ % 8 + 1), 1000};
    const TWindowHandle w = headless::CreateHostWindow(origin);
    hostWindows_.push_back({w, origin});
    Describe("the host makes window " + std::to_string(w));
}

// The window system takes every window of ours inside with it.
void TSoakWorld::DestroyHostWindow() {
    const size_t at = random_.Below(static_cast<uint32_t>(hostWindows_.size()));
    const TWindowHandle w = hostWindows_[at].handle;
    int inside = 0;
    // Each comparison adds 1 or 0, which counts the editors whose parent is this window.
    for (const TInstance& i : live_) inside += i.parent == w;
    Describe("the host destroys window " + std::to_string(w) + " with " + std::to_string(inside) + " editors in it");
    const std::vector<TWindowHandle> before = OurWindows();
    hostWindows_.erase(hostWindows_.begin() + static_cast<std::ptrdiff_t>(at));
    headless::DestroyHostWindow(w);
    ExpectNoCalls();
    // The model drops parent and window for each editor that was inside, while the instances live
    // on. Their forms must have let go of both handles, the editor's and its controller bar's, or
    // a later show would work with a dead window.
    for (TInstance& i : live_) {
        if (i.parent != w) continue;
        i.parent = 0;
        i.editorWindow = 0;  // the instance tells the host its editor's window is gone
        if (i.Editor().HandleAllocated() || i.Editor().ControllerBar->HandleAllocated())
            Fail(Tagged("the editor", i.tag), "its windows forgotten with the host's", "still holding them");
    }
    deadWindows_.push_back(w);
    NoteGoneWindows(before);
}

void TSoakWorld::ChangeHostAnswers() {
    const int h = static_cast<int>(random_.Below(static_cast<uint32_t>(hosts_.size())));
    std::vector<THostObject::TMenuEntry> entries(random_.Below(6));
    for (size_t n = 0; n < entries.size(); ++n) {
        // Of ten rolls two give no caption, one an empty one, one 300 characters and six an
        // ordinary one. Flags are 0 half the time, otherwise mostly 1 to 3 and sometimes extreme.
        const uint32_t roll = random_.Below(10);
        if (roll < 2) entries[n].caption.reset();
        else if (roll < 3) entries[n].caption = "";
        else if (roll < 4) entries[n].caption = std::string(300, 'm');
        else entries[n].caption = "Entry " + std::to_string(n);
        entries[n].flags = random_.Chance(50) ? 0 : random_.Chance(70) ? random_.Between(1, 3) : random_.Extreme();
    }
    hosts_[h]->MenuEntries = entries;
    Describe("host#" + std::to_string(h) + " now offers " + std::to_string(entries.size()) + " menu entries");
}

void TSoakWorld::ToggleTimers() {
    // The model's flag and the headless system must change together, as the model can only predict
    // the generator from what the system really offers.
    timersAvailable_ = !timersAvailable_;
    headless::SetTimersAvailable(timersAvailable_);
    Describe(timersAvailable_ ? "the system has timers again" : "the system has no timer left");
}
