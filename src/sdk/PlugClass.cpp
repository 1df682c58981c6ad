/*
 * Supplies the plugin object's default table entries and the plain functions through which the
 * module's calls reach the host's own table.
 */
#include "sdk/PlugClass.h"

namespace {

// A call of an entry without a body cannot be answered: its argument count
// is unknown, so returning would unbalance the caller's stack.
[[noreturn]] void NoBodyCalled() { __builtin_trap(); }

}  // namespace

// The object must come from new. TVclKestroPlug::Release calls this by its qualified name after
// the last hold goes; a virtual call would land in the override and start the ending again.
void KESTRO_CALL TKestroPlug::DestroyInstance() { delete this; }

void KESTRO_CALL TKestroPlug::NoBody8() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody9() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody10() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody11() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody12() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody13() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody14() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody15() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody16() { NoBodyCalled(); }
void KESTRO_CALL TKestroPlug::NoBody17() { NoBodyCalled(); }

intptr_t HostMessage(TKestroPlugHost* Host, int32_t Tag, int32_t Message, int32_t Index,
                     intptr_t Value) {
    // Table entries are plain function pointers, so Host is passed explicitly as their first
    // argument.
    return Host->Table->HostMessage(Host, Tag, Message, Index, Value);
}

void NotifyParamChanged(TKestroPlugHost* Host, int32_t Tag, int32_t Index, int32_t Value) {
    // The host's int32_t answer is dropped, so callers cannot learn of a refusal.
    Host->Table->NotifyParamChanged(Host, Tag, Index, Value);
}

void ShowHintText(TKestroPlugHost* Host, int32_t Tag, const char* Text) {
    Host->Table->ShowHintText(Host, Tag, Text);
}

void NotifyControllerValue(TKestroPlugHost* Host, int32_t Tag, int32_t Index, int32_t Value) {
    // Slot 19 follows 3 named and 16 uncalled entries, at byte 76.
    Host->Table->NotifyControllerValue(Host, Tag, Index, Value);
}
