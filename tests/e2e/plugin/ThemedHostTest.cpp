// The editor in a host with the manifest for version 6 of the common
// controls and without it, with the prefix's visual style active: the
// manifest picks the controls, and what lies below the bars shows there.
#include "PlugInHost.h"

#include <uxtheme.h>

#include <cstring>

#include "PictureFile.h"
#include "host/DibCanvas.h"

namespace plug_e2e {
namespace {

// Whether the common controls in use are version 6, from the side-by-side
// store (Wine's report their version as 5 either way).
bool UsesCommonControls6() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(GetModuleHandleA("comctl32.dll"), path, sizeof path);
    CharLowerA(path);
    return std::strstr(path, "microsoft.windows.common-controls_6595b64144ccf1df_6.") != nullptr;
}

TEST(CommonControls, TheHostsManifestPicksTheirVersion) {
    EXPECT_TRUE(IsThemeActive()) << "the prefix has a visual style";
    EXPECT_EQ(UsesCommonControls6(), AsksForCommonControls6());
}

using ThemedHost = EditorInHost;
using oracle::kEditor;

// The form asked to paint into a DC of someone else's, as a themed control
// asks its parent for what lies below it: with WM_PRINTCLIENT, and with
// WM_ERASEBKGND outside the form's own painting.
TPicture PaintedOnRequest(HWND form, UINT message, POINT origin, SIZE size) {
    TDibCanvas canvas(size.cx, size.cy);
    SetViewportOrgEx(canvas.Dc(), -origin.x, -origin.y, nullptr);
    SendMessageA(form, message, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    GdiFlush();
    return canvas.Picture();
}

TEST_F(ThemedHost, TheFormPaintsWhatItShowsIntoADcItIsHanded) {
    ShowEditorIn(host_);
    const oracle::TBox banner = oracle::Visible(kEditor.banner);
    for (UINT message : {WM_PRINTCLIENT, WM_ERASEBKGND}) {
        SCOPED_TRACE(message == WM_PRINTCLIENT ? "WM_PRINTCLIENT" : "WM_ERASEBKGND");
        const TPicture whole =
            PaintedOnRequest(Editor(), message, {0, 0}, {kEditor.client.width, kEditor.client.height});
        for (const TPlacedPicture& placed :
             {PictureAt("ImgSqrOff", kEditor.square.at), PictureAt("ImgStart", kEditor.start.at),
              TPlacedPicture{"Image2", banner.left, banner.top, banner.width, banner.height, {TitleArea()}}})
            EXPECT_TRUE(Shows(whole, placed));
        // Below the speed bar, in the bar's own coordinates: the form's
        // black and the banner's corner.
        const oracle::TBox speed = kEditor.speedBar;
        const TPicture below =
            PaintedOnRequest(Editor(), message, {speed.left, speed.top}, {speed.width, speed.height});
        EXPECT_EQ(PixelOf(below, 2, 2), RGB(0, 0, 0));
        EXPECT_TRUE(Shows(below, {"Image2", banner.left - speed.left, banner.top - speed.top, 25, 25}));
    }
}

// The one row of the controller bar that shows is the form's colour, in
// either look.
TEST_F(ThemedHost, TheControllerBarsRowIsTheFormsColour) {
    ShowEditorIn(host_);
    const TPicture shot = ScreenPicture(Editor());
    Keep(shot, "editor-themed-host");
    const oracle::TBox bar = kEditor.controllerBar;
    for (int x = bar.left; x < bar.Right(); ++x) EXPECT_EQ(PixelOf(shot, x, bar.top), RGB(0, 0, 0)) << x;
}

}  // namespace
}  // namespace plug_e2e
