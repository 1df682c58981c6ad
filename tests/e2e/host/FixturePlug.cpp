// A minimal module with the plugin interface, written as a plain table so
// that it shares no code with the real plugin. It tells the host, as hint
// texts, what the host answered it, so a test can read the answers in the
// host's log. Its editor is a window painted in known colours.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "sdk/Def.h"
#include "sdk/PlugClass.h"

namespace {

// The first four fields are what the host reads, 4 bytes each, at offsets 0, 4, 8 and 12. The
// reserved bytes fill 16 to 147, so the fixture's own fields start at 148. The layout holds only
// with 4-byte pointers, which the assertion below enforces.
struct TFixture {
    const void* const* table;
    int32_t hostTag;
    const TKestroPlugInfo* plugInfo;
    TWindowHandle editorWindow;
    uint8_t reserved[132];
    TKestroPlugHost* host;
    HWND editor;
};
static_assert(offsetof(TFixture, editorWindow) == 12 && offsetof(TFixture, host) == 148);

const TKestroPlugInfo kInfo = {1, "Fixture Plug", "FixPlug", 0x40, 1, 0, 1, {}};

const char kEditorClass[] = "KestroFixtureEditor";
constexpr int kEditorWidth = 286, kEditorHeight = 123;

// Left half red, right half blue, a green square in the top-left corner.
LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Painting is all the window does itself; sizing, closing and the rest keep the system's
    // default behaviour.
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it Windows would go on sending
    // WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    auto fill = [dc](RECT area, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    };
    // FillRect leaves out the right and bottom edges, so red covers columns 0 to 142 and blue 143
    // to 285. The green square comes last because it lies over the red.
    fill({0, 0, kEditorWidth / 2, kEditorHeight}, RGB(200, 30, 30));
    fill({kEditorWidth / 2, 0, kEditorWidth, kEditorHeight}, RGB(30, 30, 200));
    fill({0, 0, 20, 20}, RGB(30, 200, 30));
    EndPaint(window, &paint);
    return 0;
}

void Hint(TFixture* self, const char* text) {
    self->host->Table->ShowHintText(self->host, self->hostTag, text);
}

// Asks for the query text once, then for menu entries from 0 up until the host answers 0. Three
// entries therefore cost four HM_ParamMenuEntry calls and, with the text, give four hints.
void ReportHostAnswers(TFixture* self) {
    TKestroPlugHost* host = self->host;
    auto message = [&](int32_t code, int32_t index, intptr_t value) {
        return host->Table->HostMessage(host, self->hostTag, code, index, value);
    };
    const char* text = reinterpret_cast<const char*>(message(HM_QueryText, 0, 0));
    char line[256];
    std::snprintf(line, sizeof line, "query text: %s", text ? text : "(none)");
    Hint(self, line);
    for (int32_t number = 0;; ++number) {
        const intptr_t answer = message(HM_ParamMenuEntry, 0, number);
        if (!answer) break;
        const char* caption;
        int32_t flags;
        // An entry is read as a caption pointer at offset 0 and flags at offset 4, so this too
        // relies on 4-byte pointers.
        std::memcpy(&caption, reinterpret_cast<const void*>(answer), 4);
        std::memcpy(&flags, reinterpret_cast<const char*>(answer) + 4, 4);
        std::snprintf(line, sizeof line, "menu %d: %s flags=%d", number,
                      caption ? caption : "(none)", flags);
        Hint(self, line);
    }
}

// Clears both copies of the handle, so a second call does nothing and the host no longer finds a
// window at offset 12.
void CloseEditor(TFixture* self) {
    if (self->editor) DestroyWindow(self->editor);
    self->editor = nullptr;
    self->editorWindow = 0;
}

void KESTRO_CALL DestroyInstance(TFixture* self) {
    CloseEditor(self);
    delete self;
}

// A show command first closes the editor that is open, so an instance has one window at most. The
// value is the parent's handle; 0 only closes.
int32_t KESTRO_CALL HostCommand(TFixture* self, int32_t command, int32_t, int32_t value) {
    if (command != CMD_ShowEditor) return 0;
    CloseEditor(self);
    if (value) {
        self->editor = CreateWindowExA(0, kEditorClass, "", WS_CHILD | WS_VISIBLE, 0, 0,
                                       kEditorWidth, kEditorHeight,
                                       reinterpret_cast<HWND>(uintptr_t(value)), nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
        self->editorWindow = TWindowHandle(reinterpret_cast<uintptr_t>(self->editor));
    }
    return 0;
}

void KESTRO_CALL IdleTick(TFixture*) {}
void KESTRO_CALL PersistState(TFixture*, IStream*, int32_t) {}

void KESTRO_CALL QueryName(TFixture*, int32_t section, int32_t index, int32_t, char* buffer) {
    const char* name = section == NS_DisplayName && index == 0 ? "Fixture"
                       : section == NS_Param && index == 0     ? "Level"
                                                               : "";
    // The buffer must hold at least 8 bytes, for "Fixture" and its terminator; other sections and
    // indexes give an empty text.
    std::strcpy(buffer, name);
}

int32_t KESTRO_CALL HostEvent(TFixture*, int32_t, int32_t, int32_t) { return 0; }
int32_t KESTRO_CALL HandleParam(TFixture*, int32_t, int32_t value, int32_t) { return value; }
void KESTRO_CALL Entry7(TFixture*, int32_t, int32_t, int32_t) {}
void KESTRO_CALL NoBody(TFixture*) { __builtin_trap(); }

// Erases the functions' differing types so that they fit one table. The compiler then no longer
// checks the signatures, so each function must match the call the host makes through its slot.
template <typename F>
const void* Entry(F function) {
    return reinterpret_cast<const void*>(function);
}

// The position is the interface: the host calls by slot, so the order must not change. The slots
// after the first eight trap if they are called.
const void* const kTable[kTableEntries] = {
    Entry(DestroyInstance), Entry(HostCommand), Entry(IdleTick),  Entry(PersistState),
    Entry(QueryName),       Entry(HostEvent),   Entry(HandleParam), Entry(Entry7),
    Entry(NoBody),          Entry(NoBody),      Entry(NoBody),      Entry(NoBody),
    Entry(NoBody),          Entry(NoBody),      Entry(NoBody),      Entry(NoBody),
    Entry(NoBody),          Entry(NoBody),
};

}  // namespace

extern "C" TFixture* KESTRO_CALL CreatePlugInstance(TKestroPlugHost* host, int32_t tag) {
    WNDCLASSA editor{};
    editor.lpfnWndProc = EditorProc;
    // A null name gives the executable's handle, not this DLL's. HostCommand passes the same one,
    // so that the class is found when the window is made.
    editor.hInstance = GetModuleHandleA(nullptr);
    editor.lpszClassName = kEditorClass;
    RegisterClassA(&editor);  // fails harmlessly for the second instance

    // The braces zero the reserved bytes and the editor handles; nothrow turns a failed allocation
    // into a null result, not an exception crossing into the host.
    auto* self = new (std::nothrow) TFixture{};
    if (!self) return nullptr;
    self->table = kTable;
    self->hostTag = tag;
    self->host = host;
    // Needs the tag and the host set above, since Hint and the queries use both. The host thus
    // hears this tag before it has the instance's pointer.
    ReportHostAnswers(self);
    self->plugInfo = &kInfo;
    host->Table->NotifyParamChanged(host, tag, 0, 500);
    host->Table->NotifyControllerValue(host, tag, 0, 500);
    return self;
}
