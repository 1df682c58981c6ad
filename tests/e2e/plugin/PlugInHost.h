// The built module in a host made of real windows: loaded as a host loads it,
// each instance reached only through its bytes and its operation table, the
// editor driven with real mouse messages and read back from the screen, all
// by the host side's driving library.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostObject.h"
#include "host/Picture.h"
#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "host/drive/MouseInput.h"
#include "host/drive/PlugInstance.h"

// Host calls print as the host's log shows them.
inline void PrintTo(const THostCall& call, std::ostream* out) { *out << call.ToString(); }

namespace plug_e2e {

// A visible top-level window of the host's, at a screen place, 400 x 200.
HWND MakeHostWindow(int left, int top);

// What a window shows on screen now, painted up to date first.
TPicture ScreenPicture(HWND window);
COLORREF PixelOf(const TPicture& picture, int x, int y);
// Keeps the picture in the working folder, to be looked at; a host of
// version 6 of the common controls keeps it under a name of its own.
void Keep(const TPicture& picture, const std::string& name);

// Whether this program carries the manifest that asks for version 6 of the
// common controls.
bool AsksForCommonControls6();

// The tag the host gives every instance it makes.
constexpr int32_t kTag = 11;

// The module loaded, a host window on screen, and one instance whose host
// object names that window as the host's main window. Each test shows the
// editor where it needs it; the module is unloaded after each test.
class EditorInHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void ShowEditorIn(HWND parent) const;
    HWND Editor() const { return EditorWindowOf(*plug_); }
    const std::vector<THostCall>& Calls() const { return hostObject_->Calls(); }

    std::optional<TPluginModule> module_;
    HWND host_ = nullptr;
    std::unique_ptr<THostObject> hostObject_;
    std::optional<TRawPlug> plug_;
};

}  // namespace plug_e2e
