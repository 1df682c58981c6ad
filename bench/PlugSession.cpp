/*
 * Runs one plugin instance inside a bench window and works its editor through posted mouse
 * messages. The constructor wires the host's callback, creates the instance and shows the editor;
 * the destructor undoes this in reverse. Clicks are posted and then settled, except StartRamp's
 * last release, which stays queued for the caller's loop.
 */
#include "bench/PlugSession.h"

#include "host/EditorDriver.h"
#include "host/Utf8.h"
#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "sdk/Def.h"

std::string ModulePathOr(const char* given) {
    if (given != nullptr) return given;
    wchar_t exe[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::string path = Utf8(std::wstring(exe, length));
    return path.substr(0, path.find_last_of("\\/") + 1) + KESTRO_PLUG_FROM_BENCH;
}

bool IsTickWindow(HWND window) {
    const std::string name = ClassOf(window);
    return name == "KestroThreadWindow" || name == "KestroTickWaker";
}

namespace {

// Pointer over the point, then a press there, delivered. Settled, not
// drained: with other instances running, the queue need never run empty.
void HoverAndPress(HWND window, POINT client) {
    MoveOver(window, client);
    PostPress(window, client);
    Settle();
}

void HoverPressAndRelease(HWND window, POINT client) {
    HoverAndPress(window, client);
    PostRelease(window, client);
    Settle();
}

}  // namespace

TPlugSession::TPlugSession(const std::string& modulePath, std::function<void(const THostCall&)> onCall,
                           POINT origin)
    : module_(modulePath),
      window_("bench host", origin, {300, 140}),
      host_(WindowValue(window_.Handle())) {
    // The record of calls is kept empty, so it never grows inside a tick.
    host_.OnCall = [this, onCall](const THostCall& call) {
        // onCall must hold a function; an empty one throws here.
        onCall(call);
        host_.ClearCalls();
    };
    // Created after OnCall is set, so calls made during creation are reported too.
    plug_ = std::make_unique<TPlugInstance>(module_, host_.Host(), 1);
    (*plug_)->HostCommand(CMD_ShowEditor, 0, WindowValue(window_.Handle()));
    DeliverQueued();
}

TPlugSession::~TPlugSession() {
    (*plug_)->HostCommand(CMD_ShowEditor, 0, 0);
    // Reset by hand so that Settle runs with the instance gone but its window and host still
    // alive.
    plug_.reset();
    Settle();
}

void TPlugSession::HideEditor() {
    (*plug_)->HostCommand(CMD_ShowEditor, 0, 0);
    Settle();
}

void TPlugSession::StartRamp(int32_t speed) {
    // Set before the start click, so the first tick already runs at this speed.
    if (speed != 1) TEditorDriver(Editor()).SetSpeed(speed);
    HoverPressAndRelease(Editor(), kRampButton);
    HoverAndPress(Editor(), kStartButton);
    PostRelease(Editor(), kStartButton);
}

// Clicks the same point as StartRamp, so it relies on the generator running.
void TPlugSession::Stop() { HoverPressAndRelease(Editor(), kStartButton); }
