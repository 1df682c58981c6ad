/*
 * Builds and takes down the surroundings of an editor test: the loaded module, a host window, the
 * host object that names it, and one plug-in instance. The same code captures windows from the
 * screen for comparison. Each part relies on the one made before it, so the order of set-up
 * matters.
 */
#include "PlugInHost.h"

#include "host/PngWriter.h"
#include "host/ScreenCapture.h"
#include "host/drive/HostWindow.h"
#include "sdk/Def.h"

namespace plug_e2e {

HWND MakeHostWindow(int left, int top) {
    HWND host = NewHostWindow("host", {left, top}, {400, 200});
    DeliverQueued();
    return host;
}

TPicture ScreenPicture(HWND window) {
    // Only what the window asked to repaint is painted: a swap that forgot
    // to invalidate shows as the old picture.
    DeliverFor(30);
    GdiFlush();
    return CaptureWindowFromScreen(window);
}

COLORREF PixelOf(const TPicture& picture, int x, int y) {
    // Rows are stride bytes apart, not width * 3, and each pixel is stored blue first.
    const uint8_t* bgr = picture.pixels.data() + static_cast<size_t>(y) * picture.stride + static_cast<size_t>(x) * 3;
    return RGB(bgr[2], bgr[1], bgr[0]);
}

void Keep(const TPicture& picture, const std::string& name) {
    WritePng(name + (AsksForCommonControls6() ? "-v6" : "") + ".png", picture);
}

bool AsksForCommonControls6() {
    return FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) != nullptr;  // RT_MANIFEST, id 1
}

void EditorInHost::SetUp() {
    module_.emplace(KESTRO_MODULE_PATH);
    host_ = MakeHostWindow(40, 40);
    hostObject_ = std::make_unique<THostObject>(WindowValue(host_));
    plug_.emplace(module_->CreatePlugInstance()(hostObject_->Host(), kTag));
}

void EditorInHost::TearDown() {
    // The instance goes first, while its host window, host object and module code still exist;
    // set-up may have stopped before making it.
    if (plug_) plug_->Destroy();
    plug_.reset();
    DestroyWindow(host_);
    DeliverQueued();
    hostObject_.reset();
    module_.reset();
}

void EditorInHost::ShowEditorIn(HWND parent) const {
    EXPECT_EQ(plug_->HostCommand(CMD_ShowEditor, 0, WindowValue(parent)), 0);
    DeliverQueued();
}

}  // namespace plug_e2e
