#include "bench/PlugSession.h"

#include <cstring>
#include <stdexcept>

#include "bench/MessageLoop.h"
#include "host/HostWindow.h"
#include "sdk/Def.h"

std::string ModulePathOr(const char* given) {
    if (given != nullptr) return given;
    char exe[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string path(exe, length);
    return path.substr(0, path.find_last_of("\\/") + 1) + KESTRO_PLUG_FROM_BENCH;
}

bool IsTickWindow(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "KestroTickWaker") == 0;
}

THostWindow::THostWindow(POINT origin) : window_(NewHostWindow("bench host", origin, {300, 140})) {
    if (window_ == nullptr) throw std::runtime_error("cannot create the host window; is there a display?");
}

THostWindow::~THostWindow() { DestroyWindow(window_); }

TPlugSession::TPlugSession(const std::string& modulePath, std::function<void(const THostCall&)> onCall,
                           POINT origin)
    : module_(modulePath), window_(origin), host_(static_cast<TWindowHandle>(reinterpret_cast<uintptr_t>(window_.Handle()))) {
    // The record of calls is kept empty, so it never grows inside a tick.
    host_.OnCall = [this, onCall](const THostCall& call) {
        onCall(call);
        host_.ClearCalls();
    };
    plug_ = std::make_unique<TPlugInstance>(module_, host_.Host(), 1);
    (*plug_)->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(reinterpret_cast<uintptr_t>(window_.Handle())));
    DeliverQueued();
}

TPlugSession::~TPlugSession() {
    (*plug_)->HostCommand(CMD_ShowEditor, 0, 0);
    plug_.reset();
    DeliverQueued();
}

void TPlugSession::HideEditor() {
    (*plug_)->HostCommand(CMD_ShowEditor, 0, 0);
    DeliverQueued();
}

HWND TPlugSession::Editor() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>((*plug_)->EditorWindow)); }

void TPlugSession::HoverAndPress(POINT client) {
    PostMessageA(Editor(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    DeliverQueued();
    PostMessageA(Editor(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    DeliverQueued();
}

void TPlugSession::PostRelease(POINT client) {
    PostMessageA(Editor(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

void TPlugSession::ClickAt(POINT client) {
    HoverAndPress(client);
    PostRelease(client);
    DeliverQueued();
}

void TPlugSession::StartRamp() {
    ClickAt(kRampButton);
    HoverAndPress(kStartButton);
    PostRelease(kStartButton);
}
