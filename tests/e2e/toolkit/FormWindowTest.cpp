// The form's window: mouse routing, capture, painting, parenting and the
// loss of the window with its host's.
#include <stdexcept>

#include "Win32Fixture.h"
#include "toolkit/Application.h"
#include "toolkit/Platform.h"

namespace e2e {
namespace {

using FormWindow = FormInHost;

// Each case presses and releases at one point in the form's client area and compares the whole
// log, so an extra event fails as surely as a missing one. The points are built from the controls'
// own Left and Top, and the logged release is relative to the control: Left + 3, Top + 4 comes
// back as "3,4". On the bare form the client coordinates come back unchanged.
TEST_F(FormWindow, PressAndReleaseReachTheTopmostVisibleControlUnderThePointer) {
    struct Case {
        const char* where;
        int x, y;
        std::vector<std::string> expected;
    };
    const TTestForm& f = *form_;
    const Case cases[] = {
        // The hidden Cover lies above Square and takes nothing.
        {"picture", f.Square->Left + 3, f.Square->Top + 4, {"Square click", "Square up 3,4"}},
        {"beyond the picture, inside the image", f.Square->Left + 40, f.Square->Top + 25,
         {"Square click", "Square up 40,25"}},
        {"label", f.Caption->Left + 1, f.Caption->Top + 1, {"Caption up 1,1"}},
        {"label over an image", f.Overlay->Left + 2, f.Overlay->Top + 2, {"Overlay up 2,2"}},
        {"bare form", 150, 30, {"Form up 150,30"}},
    };
    for (const Case& c : cases) {
        // The log only grows, so it is emptied before each case; otherwise the events of the case
        // before would be compared too.
        log_.Entries.clear();
        PressAndRelease(form_->Window(), {c.x, c.y});
        EXPECT_EQ(log_.Entries, c.expected) << c.where;
    }
}

TEST_F(FormWindow, ThePressedControlHoldsTheMouseUntilRelease) {
    HWND window = form_->Window();
    // The point lies inside Square, whose corner is at 8,24: the release at -20,300 below is
    // logged as -20 - 8 = -28 and 300 - 24 = 276.
    PostPress(window, {10, 30});
    DeliverQueued();
    // The hold has two levels: the system's capture belongs to the form's window, the only one
    // that gets the messages, and the model remembers which control inside it was pressed.
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(GetCaptureControl(), form_->Square);
    // Released outside the form: still the pressed image's, and no click.
    PostRelease(window, {-20, 300});
    DeliverQueued();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(log_.Entries, std::vector<std::string>{"Square up -28,276"});
}

TEST_F(FormWindow, CaptureTakenByAnotherWindowEndsTheControlsHold) {
    PostPress(form_->Window(), {10, 30});
    DeliverQueued();
    ASSERT_EQ(form_->Form.MouseCaptureControl(), form_->Square);
    // SetCapture tells the window that loses the capture by a direct call, not through the queue,
    // so the model can be checked at once without delivering messages.
    SetCapture(host_);
    EXPECT_EQ(form_->Form.MouseCaptureControl(), nullptr);
    // The host's window took the capture by hand; given back here, it does not reach into later
    // tests.
    ReleaseCapture();
}

TEST_F(FormWindow, PaintsPicturesAtTheirOwnSizeOverTheFormColour) {
    HWND w = form_->Window();
    const TImage& square = *form_->Square;
    const TImage& stop = *form_->Stop;
    struct Probe {
        const char* what;
        int x, y;
        COLORREF expected;
    };
    // The picture in Square is probed up to 36,19, while the image itself goes on to at least
    // 40,25. There the form's colour must show, so the picture is neither stretched nor repeated
    // to fill the image.
    const Probe probes[] = {
        {"24-bit top left", square.Left, square.Top, PicturePixel(square.Picture, 0, 0)},
        {"24-bit middle", square.Left + 18, square.Top + 10, PicturePixel(square.Picture, 18, 10)},
        {"24-bit bottom right", square.Left + 36, square.Top + 19, PicturePixel(square.Picture, 36, 19)},
        {"image larger than its picture", square.Left + 40, square.Top + 25, Rgb(kFormColor)},
        {"8-bit top left", stop.Left, stop.Top, PicturePixel(stop.Picture, 0, 0)},
        {"8-bit bottom right", stop.Left + 79, stop.Top + 39, PicturePixel(stop.Picture, 79, 39)},
        {"bare form", 150, 60, Rgb(kFormColor)},
    };
    for (const Probe& p : probes) EXPECT_EQ(PixelAt(w, p.x, p.y), p.expected) << p.what;
}

// Pixels of a label's rectangle: in the text colour, and showing the image below.
struct TLabelPixels {
    int text = 0;
    int image = 0;
};

// Reads the label's rectangle from the window pixel by pixel. A pixel counts as image only where
// the label overlaps the image and the colour equals that of the picture at the same place; the
// two counts are separate tests, so a picture pixel in the text colour adds to both.
TLabelPixels Count(HWND w, const TLabel& label, const TImage& below) {
    TLabelPixels n;
    for (int y = label.Top; y < label.Top + label.Height; ++y)
        for (int x = label.Left; x < label.Left + label.Width; ++x) {
            const COLORREF c = PixelAt(w, x, y);
            if (c == Rgb(kTextColor)) ++n.text;
            // Contains comes first, so the picture is asked only about points inside the image's
            // bounds.
            if (below.BoundsRect().Contains({x, y}) && c == PicturePixel(below.Picture, x - below.Left, y - below.Top))
                ++n.image;
        }
    return n;
}

TEST_F(FormWindow, LabelsShowTheirTextOpaqueOrOverWhatLiesBelow) {
    HWND w = form_->Window();
    const TLabelPixels transparent = Count(w, *form_->Overlay, *form_->Stop);
    // Lower bounds, not exact counts: how many pixels carry the text colour depends on the font
    // the system draws with.
    EXPECT_GT(transparent.text, 20);
    EXPECT_GT(transparent.image, 20);
    // Moved over the picture and made opaque, it hides the picture.
    form_->Overlay->Transparent = false;
    // The changed area is invalidated and UpdateWindow paints it before returning, so the second
    // count reads the new pixels and not the ones left from the transparent label.
    form_->Form.InvalidateArea(form_->Overlay->BoundsRect());
    UpdateWindow(w);
    const TLabelPixels opaque = Count(w, *form_->Overlay, *form_->Stop);
    EXPECT_GT(opaque.text, 20);
    EXPECT_EQ(opaque.image, 0);
    EXPECT_GT(Count(w, *form_->Caption, *form_->Stop).text, 20);
}

TEST(Fonts, MissingFacesGetStandInsOfTheSameBuild) {
    // Height, colour and the last font field are the same in each call, so two widths differ only
    // through face, weight or text.
    auto width = [](const char* face, bool bold, const char* text) {
        return platform::MeasureText({face, -13, bold, clWindowText, 0}, text).Width;
    };
    // Every character of a fixed-pitch face is as wide as every other.
    EXPECT_EQ(width("Lucida Console", false, "iiiiii"), width("Lucida Console", false, "MMMMMM"));
    EXPECT_EQ(width("Lucida Console", true, "iiiiii"), width("Lucida Console", true, "MMMMMM"));
    // A condensed display face is narrower than a plain bold sans.
    EXPECT_LT(width("Impact", false, "LFO IC Controller"), width("Arial", true, "LFO IC Controller"));
    EXPECT_GT(platform::MeasureText({"Impact", -19, false, clWindowText, 0}, "LFO IC").Height, 0);
}

TEST_F(FormWindow, FindsTheControlUnderThePointerDisabledWindowsIncluded) {
    // The window is destroyed and asked for again after Enabled is cleared, so the native bar is
    // one made from a disabled control. The system's own WindowFromPoint passes over disabled
    // windows; the platform's must still find this one.
    form_->Bar->Enabled = false;
    form_->Bar->DestroyHandle();
    form_->Bar->Handle();
    POINT bar = {form_->Bar->Left + 5, form_->Bar->Top + 5}, square = {form_->Square->Left + 2, form_->Square->Top + 2};
    // Both lookups take screen coordinates, while Left and Top count from the form's client area.
    ClientToScreen(form_->Window(), &bar);
    ClientToScreen(form_->Window(), &square);
    EXPECT_EQ(platform::WindowFromPoint({bar.x, bar.y}), form_->Bar->Handle());
    EXPECT_EQ(FindDragTarget({bar.x, bar.y}, true), form_->Bar);
    EXPECT_EQ(FindDragTarget({square.x, square.y}, true), form_->Square);
}

TEST_F(FormWindow, MovesBetweenHostWindowsInPlace) {
    const TWindowHandle before = form_->Form.Handle();
    HWND other = MakeHostWindow();
    form_->Form.SetParentWindow(HandleOf(other));
    // The same handle before and after shows that the window was moved to the other host, not
    // destroyed and made anew.
    EXPECT_EQ(form_->Form.Handle(), before);
    EXPECT_EQ(GetParent(Hwnd(before)), other);
    EXPECT_TRUE(GetWindowLongA(Hwnd(before), GWL_STYLE) & WS_CHILD);
    // Out of every host: a window of its own, a popup.
    form_->Form.SetParentWindow(0);
    // The form may need another window once it has no parent, so the handle is asked for again and
    // the style is read from the current window, not from the one kept in before.
    form_->Form.Handle();
    const LONG style = GetWindowLongA(form_->Window(), GWL_STYLE);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_POPUP);
    // By now the form is no child of this window; destroying it earlier would have taken the
    // form's window along.
    DestroyWindow(other);
}

TEST_F(FormWindow, ClientAreaIsTheFormsSizeUnscaled) {
    RECT client;
    GetClientRect(form_->Window(), &client);
    EXPECT_EQ(client.right, 286);
    EXPECT_EQ(client.bottom, 123);
}

TEST_F(FormWindow, AHostDestroyingItsWindowTakesOursAndTheModelForgetsThem) {
    // Kept as plain values: after the host's window is gone they serve to show that FindControl no
    // longer maps them to a control.
    const TWindowHandle form = form_->Form.Handle(), bar = form_->Bar->Handle();
    DestroyWindow(host_);
    host_ = MakeHostWindow();
    EXPECT_FALSE(form_->Form.HandleAllocated());
    EXPECT_FALSE(form_->Bar->HandleAllocated());
    EXPECT_EQ(FindControl(form), nullptr);
    EXPECT_EQ(FindControl(bar), nullptr);
    EXPECT_EQ(form_->Form.ParentWindow(), 0u);
    // Shown again, the native controls come back from the model.
    form_->Bar->SetPosition(1234);
    form_->Form.SetParentWindow(HandleOf(host_));
    form_->Form.Handle();
    // Checked before the bar's Handle is called, since that call could make the window itself;
    // here it must have come with the form's.
    ASSERT_TRUE(form_->Bar->HandleAllocated());
    EXPECT_EQ(GetParent(Hwnd(form_->Bar->Handle())), form_->Window());
    EXPECT_EQ(SendMessageA(Hwnd(form_->Bar->Handle()), TBM_GETPOS, 0, 0), 1234);
}

// Holds the address of the fixture's unique_ptr rather than the form, so that reset destroys the
// form and also leaves form_ null for the check and the teardown.
class TDeleter : public TObject {
public:
    std::unique_ptr<TTestForm>* form = nullptr;
    void MouseUp(TObject*, TMouseButton, TShiftState, int, int) { form->reset(); }
};

TEST_F(FormWindow, AHandlerMayDeleteTheFormWhoseWindowCalledIt) {
    // Taken now because form_ is null after the click and can no longer be asked for its window.
    HWND window = form_->Window();
    TDeleter deleter;
    deleter.form = &form_;
    // The handler runs while the form's window is still handling the release, so whatever follows
    // the handler there must do without the form and its controls.
    form_->Square->OnMouseUp = TMouseEvent::Bind<&TDeleter::MouseUp>(&deleter);
    PressAndRelease(window, {10, 30});
    EXPECT_EQ(form_, nullptr);
    EXPECT_FALSE(IsWindow(window));
}

// The system's code stands between the window procedure and the test, and an exception must not
// pass through it. The second click, on the bare form, shows that the form still answers after the
// first one failed; "Square click" comes first because the click is reported before the release.
TEST_F(FormWindow, AFailingHandlerStopsAtTheWindowProcedure) {
    form_->Square->OnMouseUp = TMouseEvent::Bind<&TLog::Throw>(&log_);
    PressAndRelease(form_->Window(), {10, 30});
    PressAndRelease(form_->Window(), {150, 30});
    EXPECT_EQ(log_.Entries, (std::vector<std::string>{"Square click", "throw", "Form up 150,30"}));
}

}  // namespace
}  // namespace e2e
