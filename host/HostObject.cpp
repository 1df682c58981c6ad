/*
 * Lends a plugin a table of host functions and turns each call made through it into a THostCall. A
 * plugin calls a static function of TEntries with the address of host_; FromHost finds the
 * THostObject around it, Record stores the call and passes it to OnCall, and for host messages
 * OnHostMessage then picks the answer. Text and menu answers are pointers into members of the host
 * object, so they last until the next answer of the same sort or the end of the object. There is
 * no lock on this state, so calls into one host object must not overlap.
 */
#include "host/HostObject.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "sdk/Def.h"

const char* HostMessageName(int32_t message) {
    switch (message) {
        case HM_ParamMenuChoice: return "HM_ParamMenuChoice";
        case HM_ParamMenuEntry: return "HM_ParamMenuEntry";
        case HM_QueryText: return "HM_QueryText";
        default: return nullptr;
    }
}

const char* HostCallKindName(THostCall::Kind kind) {
    switch (kind) {
        case THostCall::Kind::HostMessage: return "HostMessage";
        case THostCall::Kind::NotifyParamChanged: return "NotifyParamChanged";
        case THostCall::Kind::ShowHintText: return "ShowHintText";
        case THostCall::Kind::NotifyControllerValue: return "NotifyControllerValue";
        case THostCall::Kind::UnexpectedEntry: return "UnexpectedEntry";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a kind
    // added without a name; this line serves values outside the enumeration.
    return "?";
}

namespace {

// Quotes a text so that a line stays one line and shows what was sent.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned so that bytes from 0x80 up pass unchanged; as negative chars they would
    // count as below 0x20 and be escaped.
    for (unsigned char c : text) {
        // The backslash is escaped too, or a text holding the four characters \x0a would look the
        // same as an escaped line feed.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Callers then fill in just the fields that ToString prints for the kind, so a new field needs a
// change in both places.
THostCall NewCall(THostCall::Kind kind, int32_t tag) {
    THostCall call;
    call.kind = kind;
    call.tag = tag;
    return call;
}

THostCall ParamCall(THostCall::Kind kind, int32_t tag, int32_t index, int32_t value) {
    THostCall call = NewCall(kind, tag);
    call.index = index;
    call.value = value;
    return call;
}

std::string Field(const char* name, int32_t value) {
    return std::string(" ") + name + "=" + std::to_string(value);
}

}  // namespace

// Builds one line without a line feed, such as "NotifyParamChanged tag=1 index=3 value=64". Fields
// that do not belong to the kind are left out.
std::string THostCall::ToString() const {
    std::string line = HostCallKindName(kind);
    line += Field("tag", tag);
    switch (kind) {
        case Kind::HostMessage: {
            const char* name = HostMessageName(message);
            line += " msg=";
            line += name ? std::string(name) + "(" + std::to_string(message) + ")"
                         : std::to_string(message);
            line += Field("index", index) + Field("value", value);
            break;
        }
        case Kind::NotifyParamChanged:
        case Kind::NotifyControllerValue:
            line += Field("index", index) + Field("value", value);
            break;
        case Kind::ShowHintText:
            // A null text prints as <null> without quotes, an empty one as "", so the two stay
            // apart in a log.
            line += " text=" + (nullText ? std::string("<null>") : Quoted(text));
            break;
        case Kind::UnexpectedEntry:
            line += Field("entry", entry);
            break;
    }
    return line;
}

// The table entries. Each is called by the plugin, so nothing may escape it.
struct THostObject::TEntries {
    using Kind = THostCall::Kind;

    // Runs the body of an entry and turns an exception into a line on stderr and the answer 0,
    // which the plugin cannot tell from an ordinary 0. Record can throw here, when calls_ cannot
    // grow or when OnCall itself throws.
    template <typename Answer>
    static intptr_t Guarded(const char* entry, Answer&& answer) {
        try {
            return answer();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestro-host: %s failed: %s\n", entry, e.what());
        } catch (...) {
            std::fprintf(stderr, "kestro-host: %s failed\n", entry);
        }
        return 0;
    }

    static intptr_t KESTRO_CALL HostMessage(TKestroPlugHost* host, int32_t tag, int32_t message,
                                            int32_t index, intptr_t value) {
        return Guarded("HostMessage", [&] {
            return FromHost(host).OnHostMessage(tag, message, index, value);
        });
    }

    static int32_t KESTRO_CALL NotifyParamChanged(TKestroPlugHost* host, int32_t tag,
                                                  int32_t index, int32_t value) {
        // Guarded works in intptr_t; both the body and the failure path yield 0, so narrowing to
        // int32_t loses nothing.
        return Guarded("NotifyParamChanged", [&] {
            FromHost(host).Record(ParamCall(Kind::NotifyParamChanged, tag, index, value));
            return intptr_t(0);
        });
    }

    static int32_t KESTRO_CALL ShowHintText(TKestroPlugHost* host, int32_t tag, const char* text) {
        return Guarded("ShowHintText", [&] {
            THostCall call = NewCall(Kind::ShowHintText, tag);
            call.text = text ? text : "";
            call.nullText = text == nullptr;
            FromHost(host).Record(call);
            return intptr_t(0);
        });
    }

    static int32_t KESTRO_CALL NotifyControllerValue(TKestroPlugHost* host, int32_t tag,
                                                     int32_t index, int32_t value) {
        return Guarded("NotifyControllerValue", [&] {
            FromHost(host).Record(ParamCall(Kind::NotifyControllerValue, tag, index, value));
            return intptr_t(0);
        });
    }

    // Entries 3 to 18 have no agreed arguments. The callee of a stdcall call
    // removes the arguments, so returning without knowing their count would
    // unbalance the plugin's stack: record the call and end the process.
    template <int Entry>
    [[noreturn]] static void KESTRO_CALL Unexpected(TKestroPlugHost* host) {
        // Guarded keeps a failed recording from skipping the exit below. The tag is given as 0
        // because the arguments after the host address are unknown.
        Guarded("an unexpected entry", [&] {
            THostCall call = NewCall(Kind::UnexpectedEntry, 0);
            call.entry = Entry;
            FromHost(host).Record(call);
            return intptr_t(0);
        });
        std::fprintf(stderr, "kestro-host: the plugin called host entry %d, which has no agreed "
                     "arguments; stopping\n", Entry);
        // _Exit flushes no streams and runs no destructors, so buffered log lines would be lost
        // without these two calls.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(UnexpectedEntryExitCode);
    }

    template <int... N>
    static TKestroPlugHostTable MakeTable(std::integer_sequence<int, N...>) {
        // N runs from 0 to 15, so Unexpected is instantiated for entries 3 to 18, a separate
        // function for each, which is how it knows its own number. NotifyControllerValue follows
        // as entry 19.
        return {HostMessage, NotifyParamChanged, ShowHintText,
                {reinterpret_cast<void*>(&Unexpected<N + 3>)...}, NotifyControllerValue};
    }
};

const TKestroPlugHostTable& THostObject::Table() {
    // Built on first use and shared by all host objects; being static, it outlives each host_ that
    // points to it.
    static const TKestroPlugHostTable table =
        TEntries::MakeTable(std::make_integer_sequence<int, 16>{});
    return table;
}

THostObject::THostObject(TWindowHandle appWindow) : host_{&Table(), 0, 0, appWindow} {}

// Subtracts the place of host_ within the object, so the member may move in the class. The address
// must be the one Host() gave out: a copy of the struct elsewhere would lead to memory that is no
// THostObject.
THostObject& THostObject::FromHost(TKestroPlugHost* host) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t offset = offsetof(THostObject, host_);
#pragma GCC diagnostic pop
    return *reinterpret_cast<THostObject*>(reinterpret_cast<char*>(host) - offset);
}

// Stores the call before OnCall runs, so OnCall already finds it in Calls(). OnCall gets the
// caller's own object and not the stored element, so it may call ClearCalls.
void THostObject::Record(const THostCall& call) {
    calls_.push_back(call);
    if (OnCall) OnCall(call);
}

intptr_t THostObject::OnHostMessage(int32_t tag, int32_t message, int32_t index, intptr_t value) {
    // The record keeps the low 32 bits of value, while MenuEntry below gets it whole. Recording
    // comes first, so the call is logged even if making the answer fails.
    THostCall call = ParamCall(THostCall::Kind::HostMessage, tag, index, int32_t(value));
    call.message = message;
    Record(call);
    switch (message) {
        case HM_QueryText:
            if (!QueryText) return 0;
            // The plugin gets a pointer into this copy, which stays good when QueryText is changed
            // or reset, until the next HM_QueryText.
            queryText_ = *QueryText;
            return reinterpret_cast<intptr_t>(queryText_.c_str());
        case HM_ParamMenuEntry:
            return MenuEntry(value);
        default:
            return 0;
    }
}

intptr_t THostObject::MenuEntry(intptr_t number) {
    // Holds only where a pointer takes 4 bytes, so a 64-bit build stops here.
    static_assert(sizeof(TEntryRecord) == 8 && offsetof(TEntryRecord, EntryFlags) == 4,
                  "TParamMenuEntry is 8 bytes: text, flags");
    // With two entries, numbers 0 and 1 are answered and 2 gets 0.
    if (number < 0 || size_t(number) >= MenuEntries.size()) return 0;
    const TMenuEntry& entry = MenuEntries[size_t(number)];
    // Set before c_str is taken, since assigning can move the characters. One text and one record
    // serve all entries, so each answer overwrites the last.
    entryText_ = entry.caption.value_or("");
    entryRecord_ = {entry.caption ? entryText_.c_str() : nullptr, entry.flags};
    return reinterpret_cast<intptr_t>(&entryRecord_);
}
