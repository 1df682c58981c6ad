// The host boundary: the plugin object as the host reads it, its 18-entry
// operation table, the information record and the host object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "sdk/CallingConvention.h"
#include "sdk/ComStream.h"

using TWindowHandle = uint32_t;  // a window handle as it crosses the boundary

// The static record every instance points to. Fields without a name are
// the host's; the module writes them and never reads them.
struct TKestroPlugInfo {
    int32_t Field0;
    const char* PluginName;
    const char* PluginAbbrev;
    int32_t Field12;
    int32_t ParameterCount;
    int32_t Field20;
    int32_t Field24;
    uint8_t ZeroTail[124];
};

struct TKestroPlugHost;

// The host's operation table, as far as the module calls it.
struct TKestroPlugHostTable {
    intptr_t(KESTRO_CALL* HostMessage)(TKestroPlugHost* Host, int32_t Tag, int32_t Message,
                                       int32_t Index, intptr_t Value);
    int32_t(KESTRO_CALL* NotifyParamChanged)(TKestroPlugHost* Host, int32_t Tag, int32_t Index,
                                             int32_t Value);
    int32_t(KESTRO_CALL* ShowHintText)(TKestroPlugHost* Host, int32_t Tag, const char* Text);
    void* EntriesNotCalled[16];  // entries 3 to 18
    int32_t(KESTRO_CALL* NotifyControllerValue)(TKestroPlugHost* Host, int32_t Tag, int32_t Index,
                                                int32_t Value);
};

// One entry of a parameter's context menu, in host memory.
struct TParamMenuEntry {
    const char* EntryText;
    int32_t EntryFlags;  // MEF_Disabled, MEF_Checked
};

// The host object; it belongs to the host and may be larger than this.
struct TKestroPlugHost {
    const TKestroPlugHostTable* Table;
    uint32_t Field4;
    uint32_t Field8;
    TWindowHandle AppWindow;
};

// The plugin object. Entries 0 to 17 are its operation table, in order; the
// destructor comes after them so it stays out of the host-visible part.
// What each entry with a body expects of its caller is its contract in
// kEntryContracts below.
class TKestroPlug {
public:
    virtual void KESTRO_CALL DestroyInstance();
    virtual int32_t KESTRO_CALL HostCommand(int32_t Command, int32_t Index, int32_t Value) = 0;
    virtual void KESTRO_CALL IdleTick() = 0;
    virtual void KESTRO_CALL PersistState(IStream* Stream, int32_t Save) = 0;
    virtual void KESTRO_CALL QueryName(int32_t Section, int32_t Index, int32_t Value,
                                       char* Buffer) = 0;
    virtual int32_t KESTRO_CALL HostEvent(int32_t Event, int32_t Value, int32_t Flags) = 0;
    virtual int32_t KESTRO_CALL HandleParam(int32_t Index, int32_t Value, int32_t Flags) = 0;
    virtual void KESTRO_CALL Entry7(int32_t A, int32_t B, int32_t C) = 0;
    // Entries 8 to 17 have no body in this module; calling one is fatal.
    virtual void KESTRO_CALL NoBody8();
    virtual void KESTRO_CALL NoBody9();
    virtual void KESTRO_CALL NoBody10();
    virtual void KESTRO_CALL NoBody11();
    virtual void KESTRO_CALL NoBody12();
    virtual void KESTRO_CALL NoBody13();
    virtual void KESTRO_CALL NoBody14();
    virtual void KESTRO_CALL NoBody15();
    virtual void KESTRO_CALL NoBody16();
    virtual void KESTRO_CALL NoBody17();

    virtual ~TKestroPlug() = default;

    int32_t HostTag = 0;
    const TKestroPlugInfo* PlugInfo = nullptr;
    TWindowHandle EditorWindow = 0;
    uint8_t Reserved[132] = {};  // the host's; never touched
};

// The words of an entry's contract:
//   ui thread    the host's user-interface thread, which serves the
//                instance's editor: the thread its windows belong to (until
//                it has any, whichever thread shows it first)
//   any thread   any thread of the host's
//   live         from CreatePlugInstance's return until DestroyInstance is
//                called; the host may end the instance from inside any call
//                the module makes to it, and calls it no more after that
// Every entry wants a live instance; what an ended one answers when the
// host calls it all the same is written at the entry's body. A debug build
// of the plugin layer checks the thread and the lifetime at each call.
enum class TEntryThread : uint8_t {
    Ui,   // ui thread
    Any,  // any thread; a move of the editor's controls is posted to the ui thread
};

struct TEntryContract {
    const char* name;
    TEntryThread thread;
};

// The entries with a body, by their place in the table.
enum class TEntry : uint8_t {
    DestroyInstance,
    HostCommand,
    IdleTick,
    PersistState,
    QueryName,
    HostEvent,
    HandleParam,
    Entry7,
};

// Each entry's one-line contract, the lifetime being live for all.
inline constexpr TEntryContract kEntryContracts[] = {
    {"DestroyInstance", TEntryThread::Any},   // ends it for the host at once; calls nothing back
    {"HostCommand", TEntryThread::Ui},        // editor commands; calls nothing back
    {"IdleTick", TEntryThread::Ui},           // the hint under the pointer; may call ShowHintText
    {"PersistState", TEntryThread::Any},      // a load moves the bar; may call NotifyControllerValue
    {"QueryName", TEntryThread::Any},         // fills Buffer with a name; calls nothing back
    {"HostEvent", TEntryThread::Any},         // answers 0; calls nothing back
    {"HandleParam", TEntryThread::Any},       // may call NotifyControllerValue, ShowHintText
    {"Entry7", TEntryThread::Any},            // accepted and ignored; calls nothing back
};
static_assert(std::size(kEntryContracts) == static_cast<size_t>(TEntry::Entry7) + 1);

constexpr const TEntryContract& ContractOf(TEntry entry) { return kEntryContracts[static_cast<int>(entry)]; }

constexpr int kTableEntries = 18;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(void*) == 4, "32-bit addresses only");
static_assert(sizeof(TKestroPlug) == 148, "the host reads 148 bytes");
static_assert(offsetof(TKestroPlug, HostTag) == 4);
static_assert(offsetof(TKestroPlug, PlugInfo) == 8);
static_assert(offsetof(TKestroPlug, EditorWindow) == 12);
static_assert(offsetof(TKestroPlug, Reserved) == 16);
#pragma GCC diagnostic pop

static_assert(sizeof(TKestroPlugInfo) == 152);
static_assert(offsetof(TKestroPlugInfo, PluginName) == 4);
static_assert(offsetof(TKestroPlugInfo, PluginAbbrev) == 8);
static_assert(offsetof(TKestroPlugInfo, Field12) == 12);
static_assert(offsetof(TKestroPlugInfo, ParameterCount) == 16);
static_assert(offsetof(TKestroPlugInfo, Field20) == 20);
static_assert(offsetof(TKestroPlugInfo, Field24) == 24);
static_assert(offsetof(TKestroPlugInfo, ZeroTail) == 28);

static_assert(offsetof(TKestroPlugHost, AppWindow) == 12);
static_assert(sizeof(TParamMenuEntry) == 8 && offsetof(TParamMenuEntry, EntryFlags) == 4);
static_assert(offsetof(TKestroPlugHostTable, HostMessage) == 0 * 4);
static_assert(offsetof(TKestroPlugHostTable, NotifyParamChanged) == 1 * 4);
static_assert(offsetof(TKestroPlugHostTable, ShowHintText) == 2 * 4);
static_assert(offsetof(TKestroPlugHostTable, NotifyControllerValue) == 19 * 4);

// Host entry 0.
intptr_t HostMessage(TKestroPlugHost* Host, int32_t Tag, int32_t Message, int32_t Index,
                     intptr_t Value);
// Host entry 1.
void NotifyParamChanged(TKestroPlugHost* Host, int32_t Tag, int32_t Index, int32_t Value);
// Host entry 2. Text is never null.
void ShowHintText(TKestroPlugHost* Host, int32_t Tag, const char* Text);
// Host entry 19.
void NotifyControllerValue(TKestroPlugHost* Host, int32_t Tag, int32_t Index, int32_t Value);
