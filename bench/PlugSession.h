// The plugin as a host runs it: one instance of the module, its editor shown
// in a window of the bench's own, driven by mouse messages posted to the
// editor's window, all on the calling thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/HostObject.h"
#include "host/drive/HostWindow.h"
#include "host/drive/PlugInstance.h"
#include "host/drive/PluginModule.h"
#include "oracle/EditorLayout.h"

// The editor's client points the benches click.
constexpr POINT kRampButton = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp));
constexpr POINT kStartButton = oracle::As<POINT>(oracle::StartSpot());

// The module's hidden window of a thread, where its tick source's wakes come
// (of an older module too, which gave it a class of its own).
bool IsTickWindow(HWND window);

// The module given on the command line, else the one of this build.
std::string ModulePathOr(const char* given);

class TPlugSession {
public:
    // Every host call goes to onCall as it comes; the host's window stands at origin.
    TPlugSession(const std::string& modulePath, std::function<void(const THostCall&)> onCall,
                 POINT origin = {40, 40});
    ~TPlugSession();  // hides the editor, then ends the instance

    HWND Editor() const { return plug_->Editor(); }
    // The ramp selected and the start button pressed, at the speed the editor
    // starts with or at the given one, set on the speed bar as a user does;
    // the release is posted for the caller's loop to deliver: the generator
    // starts when IsRelease sees it dispatched.
    void StartRamp(int32_t speed = 1);
    bool IsRelease(const MSG& message) const { return message.message == WM_LBUTTONUP && message.hwnd == Editor(); }
    void Stop();
    // The editor hidden, as a host hides it; the generator goes on.
    void HideEditor();

private:
    TPluginModule module_;
    THostWindow window_;
    THostObject host_;
    std::unique_ptr<TPlugInstance> plug_;
};
