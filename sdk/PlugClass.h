// The host boundary: the plugin object as the host reads it, its 18-entry
// operation table, the information record and the host object.
#pragma once

#include <cstddef>
#include <cstdint>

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
class TKestroPlug {
public:
    // [host thread; live instance] Ends the instance; its address is invalid afterwards.
    virtual void KESTRO_CALL DestroyInstance();
    // [host UI thread; live] Editor commands; calls nothing back.
    virtual int32_t KESTRO_CALL HostCommand(int32_t Command, int32_t Index, int32_t Value) = 0;
    // [host UI thread, idle time; live] May call ShowHintText.
    virtual void KESTRO_CALL IdleTick() = 0;
    // [host thread; live] Saves or restores the state; a restore sends one controller value.
    virtual void KESTRO_CALL PersistState(IStream* Stream, int32_t Save) = 0;
    // [host thread; live] Fills Buffer with a name; calls nothing back.
    virtual void KESTRO_CALL QueryName(int32_t Section, int32_t Index, int32_t Value,
                                       char* Buffer) = 0;
    // [host thread; live] Answers 0; calls nothing back.
    virtual int32_t KESTRO_CALL HostEvent(int32_t Event, int32_t Value, int32_t Flags) = 0;
    // [host UI thread, or the module itself; live] May call NotifyControllerValue, ShowHintText.
    virtual int32_t KESTRO_CALL HandleParam(int32_t Index, int32_t Value, int32_t Flags) = 0;
    // [any thread; live] Accepted and ignored.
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
