// The editor: its layout, the change report and its echo rule, and the
// picture swaps that follow the mouse.
#include "PlugFixture.h"
#include "oracle/EditorLayout.h"
#include "oracle/Ranges.h"

namespace {

// Drives one plugin editor with simulated mouse input and bar moves, then checks which pictures
// show, what the parameter holds and which calls reached the host. SetUp gives each test a new
// instance with tag 21 and its editor, and forgets the calls that making it caused, so expected
// call lists hold only what the test did. The mouse helpers pass client points to the form, which
// finds the control under them, so what a click does depends on the pictures visible at that
// moment. Tests of looks therefore move the mouse first and click afterwards.
class EditorTest : public PlugTest {
protected:
    void SetUp() override {
        PlugTest::SetUp();
        plug_ = Make(host_, 21);
        editor_ = plug_->Editor();
        host_.ClearCalls();
    }

    // Mouse input at a client point of the editor.
    void MoveTo(TPoint p) { editor_->MouseMoveAt(0, p.X, p.Y); }
    // Presses and releases at one point, since a click needs both on the same control. It sends no
    // move, so a picture that appears only on hover must be brought up with MoveTo first.
    void ReleaseAt(TPoint p) {
        editor_->MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
        editor_->MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
    }
    std::vector<std::string> VisibleImages() const {
        std::vector<std::string> names;
        // The cast keeps labels and bars out. Names come in the stacking order of Controls(),
        // which the expected lists must follow.
        for (TControl* c : editor_->Controls())
            if (dynamic_cast<TImage*>(c) != nullptr && c->Visible()) names.push_back(c->Name);
        return names;
    }

    TTestPlug* plug_ = nullptr;
    TSynthEditorForm* editor_ = nullptr;
};

using Names = std::vector<std::string>;
constexpr TPoint kSquare = oracle::As<TPoint>(oracle::ShapeSpot(oracle::TShape::Square)),
                 kRamp = oracle::As<TPoint>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                 kStart = oracle::As<TPoint>(oracle::StartSpot()), kBare = oracle::As<TPoint>(oracle::BareSpot());
constexpr TPoint kLabel = oracle::As<TPoint>(oracle::OnShapeLabel()), kLogo = oracle::As<TPoint>(oracle::OnBanner());

TEST_F(EditorTest, LayoutGivesTheComponentsInStackingOrder) {
    Names order;
    for (TControl* c : editor_->Controls()) order.push_back(c->Name);
    // Within each shape, and for the start button, the mover comes after the resting picture and
    // the On picture after the mover. A click on a chosen shape relies on this: it lands on the On
    // picture although the mover is still visible.
    EXPECT_EQ(order, (Names{"ImgTriOff", "ImgRmpOff", "ImgSqrOff", "Label2", "ImgSqrMover", "ImgSqrOn",
                            "ImgRmpMover", "ImgRmpOn", "ImgTriMover", "ImgTriOn", "Label3", "ImgStart",
                            "ImgStartMover", "ImgStartOn", "Image2", "Label4", "ControllerBar", "ScrLFOSPD"}));
    EXPECT_EQ(editor_->ClientWidth(), oracle::kEditor.client.width);
    EXPECT_EQ(editor_->ClientHeight(), oracle::kEditor.client.height);
    EXPECT_EQ(editor_->Color, clBlack);
    EXPECT_EQ(editor_->BorderStyle, TFormBorderStyle::bsNone);
    EXPECT_EQ(VisibleImages(), (Names{"ImgTriOff", "ImgRmpOff", "ImgSqrOff", "ImgStart", "Image2"}));

    const TTrackBar& bar = *editor_->ControllerBar;
    EXPECT_EQ(editor_->ParamControls[0], &bar);
    EXPECT_EQ(bar.Min(), oracle::kBarMin);
    EXPECT_EQ(bar.Max(), oracle::kBarMax);
    EXPECT_EQ(bar.Position(), oracle::kBarStart);
    EXPECT_EQ(bar.Hint, oracle::kBarHint);
    EXPECT_EQ(bar.PopupMenu(), SynthResModule->ControlMenu);
    EXPECT_EQ(plug_->ParamValues[0], 500);

    const TScrollBar& speed = *editor_->ScrLFOSPD;
    EXPECT_EQ(speed.Max(), oracle::kSpeedMax);
    EXPECT_EQ(speed.Position(), oracle::kSpeedStart);
    EXPECT_EQ(speed.SmallChange, 1);
    EXPECT_EQ(speed.LargeChange, 1);

    // All four timers must start disabled, so that a new editor stays idle until the user starts
    // it.
    for (TTimer* t : {editor_->RampUp, editor_->TriUp, editor_->SquareUp, editor_->TriDown}) {
        EXPECT_FALSE(t->Enabled()) << t->Name;
        EXPECT_EQ(t->Interval(), 1u) << t->Name;
    }
    EXPECT_EQ(editor_->Image2->Picture.Width(), 163);
    EXPECT_EQ(editor_->ImgStartOn->Picture.BitsPerPixel(), 8);
    EXPECT_EQ(editor_->Label4->Caption, "LFO IC");
    EXPECT_TRUE(editor_->Label4->Transparent);
}

// The layout and the oracle the drivers click by agree on every part.
TEST_F(EditorTest, EveryPartLiesWhereTheOracleHasIt) {
    using oracle::kEditor;
    const TSynthEditorForm& e = *editor_;
    const struct {
        const TControl* control;
        oracle::TBox box;
    } parts[] = {
        {e.ImgSqrOff, kEditor.square.Rest()},     {e.ImgSqrMover, kEditor.square.Over()},
        {e.ImgSqrOn, kEditor.square.Chosen()},    {e.ImgRmpOff, kEditor.ramp.Rest()},
        {e.ImgRmpMover, kEditor.ramp.Over()},     {e.ImgRmpOn, kEditor.ramp.Chosen()},
        {e.ImgTriOff, kEditor.triangle.Rest()},   {e.ImgTriMover, kEditor.triangle.Over()},
        {e.ImgTriOn, kEditor.triangle.Chosen()},  {e.ImgStart, kEditor.start.Rest()},
        {e.ImgStartMover, kEditor.start.Over()},  {e.ImgStartOn, kEditor.start.Chosen()},
        {e.Image2, kEditor.banner},               {e.ControllerBar, kEditor.controllerBar},
        {e.ScrLFOSPD, kEditor.speedBar},
    };
    for (const auto& p : parts) {
        const TControl& c = *p.control;
        // Comparing the four numbers as one vector makes a failure print the whole box, not just
        // the side that differs.
        EXPECT_EQ((std::vector<int>{c.Left, c.Top, c.Width, c.Height}),
                  (std::vector<int>{p.box.left, p.box.top, p.box.width, p.box.height}))
            << c.Name;
    }
    // Labels size themselves to their caption, from their place.
    for (const auto& [label, box] : {std::pair{e.Label2, kEditor.shapeLabel}, std::pair{e.Label3, kEditor.speedLabel},
                                     std::pair{e.Label4, kEditor.title}})
        EXPECT_EQ((std::vector<int>{label->Left, label->Top}), (std::vector<int>{box.left, box.top})) << label->Name;
    // One picture of each look, each from a different shape, is held against the square's size,
    // because the shapes share one picture size.
    for (TImage* picture : {e.ImgSqrOff, e.ImgRmpMover, e.ImgTriOn}) {
        EXPECT_EQ(picture->Picture.Width(), kEditor.square.picture.width) << picture->Name;
        EXPECT_EQ(picture->Picture.Height(), kEditor.square.picture.height) << picture->Name;
    }
    EXPECT_EQ(e.ImgStartOn->Picture.Width(), kEditor.start.picture.width);
    EXPECT_EQ(e.ImgStartOn->Picture.Height(), kEditor.start.picture.height);
}

// Every instance draws from the module's one copy of each picture, and a
// picture lasts as long as the module, not as the instance that loaded it.
TEST_F(EditorTest, InstancesShareTheModulesPictures) {
    const uint8_t* bits = editor_->ImgStartOn->Picture.Bits();
    const uint8_t* info = editor_->ImgStartOn->Picture.Info();
    TSynthEditorForm& other = *Make(host_, 22)->Editor();
    // Equal addresses, not just equal bytes, show that the second instance made no copy of its
    // own.
    EXPECT_EQ(other.ImgStartOn->Picture.Bits(), bits);
    EXPECT_EQ(other.ImgStartOn->Picture.Info(), info);
    // Ends the instance whose editor gave the pointers. From here on the test goes through other,
    // as plug_ and editor_ belong to the ended instance.
    Destroy(plug_);
    EXPECT_EQ(other.ImgStartOn->Picture.Bits()[0], bits[0]);
    EXPECT_NE(other.Image2->Picture.Bits(), bits) << "each picture is its own";
}

TEST_F(EditorTest, EveryBarChangeReachesThePluginAndTheHostInOrder) {
    editor_->ControllerBar->SetPosition(32768);
    // The controller value is scaled from the bar's range of 65500 to 65535: 32768 * 65535 / 65500
    // is 32785.5, sent as 32786. The change notice carries the bar's own 32768, and so does
    // ParamValues[0].
    EXPECT_CALLS(host_, ControllerOut(21, 32786), HintOut(21, "50%"), ChangedOut(21, 32768));
    EXPECT_EQ(plug_->ParamValues[0], 32768);
}

// A host may move the bar inside the move's controller value or hint (its
// own automation answering): the notice tells where the bar is then.
TEST_F(EditorTest, TheNoticeCarriesTheBarWhereTheHostLeftIt) {
    for (THostCall::Kind inside : {THostCall::Kind::NotifyControllerValue, THostCall::Kind::ShowHintText}) {
        // The first round leaves the bar at 40000, so each round puts it back to 500. That move
        // reports too, which is why the calls are cleared next.
        editor_->ControllerBar->SetPosition(500);
        host_.ClearCalls();
        bool moved = false;
        host_.OnCall = [&](const THostCall& call) {
            if (moved || call.kind != inside) return;
            moved = true;
            // With PF_SetControl alone the bar moves without a report of its own, so the host
            // still sees three calls. The hint stays at 50% even when the host moves the bar
            // during the controller value; only the notice, sent last, has 40000.
            plug_->HandleParam(0, 40000, PF_SetControl);
        };
        editor_->ControllerBar->SetPosition(32768);
        // The callback holds references to this round's variables, so it must be gone before the
        // next round's reset to 500 calls the host.
        host_.OnCall = nullptr;
        EXPECT_CALLS(host_, ControllerOut(21, 32786), HintOut(21, "50%"), ChangedOut(21, 40000))
            << HostCallKindName(inside);
    }
}

TEST_F(EditorTest, ProgramMovesAreClampedAndReportOnlyRealChanges) {
    TTrackBar& bar = *editor_->ControllerBar;
    // The bar already stands at 500, so this move is silent.
    bar.SetPosition(500);
    EXPECT_CALLS(host_);
    // 90000 is clamped to 65500 and reported. 70000 clamps to the same place and stays silent.
    // Likewise -3 becomes 0 and is reported, and -4 is not.
    bar.SetPosition(90000);
    bar.SetPosition(70000);
    bar.SetPosition(-3);
    bar.SetPosition(-4);
    EXPECT_CALLS(host_, ControllerOut(21, 65535), HintOut(21, "99%"), ChangedOut(21, 65500),
                 ControllerOut(21, 0), HintOut(21, "0%"), ChangedOut(21, 0));
}

TEST_F(EditorTest, UserMovesReportEveryReportEvenWithoutChange) {
    // The bar is at 500 already, yet a user's move reports all three calls, where SetPosition
    // would report none. The hint's percentage is cut, not rounded: 501 is about 0.76 percent and
    // reads 0%.
    editor_->ControllerBar->UserMoved(500);
    editor_->ControllerBar->UserMoved(501);
    EXPECT_CALLS(host_, ControllerOut(21, 500), HintOut(21, "0%"), ChangedOut(21, 500), ControllerOut(21, 501),
                 HintOut(21, "0%"), ChangedOut(21, 501));
}

TEST_F(EditorTest, NothingIsReportedWhileUpdating) {
    editor_->Updating = true;
    editor_->ControllerBar->SetPosition(1000);
    // Clearing the flag sends nothing late: the skipped move stays unreported and the parameter
    // keeps its 500.
    editor_->Updating = false;
    EXPECT_CALLS(host_);
    EXPECT_EQ(plug_->ParamValues[0], 500);
}

TEST_F(EditorTest, TheSpeedBarNeverTouchesTheParameter) {
    editor_->ScrLFOSPD->Scroll(TScrollCode::LineRight, 0);
    // Track brings its own position, so the bar ends at 9000 wherever the line step before it left
    // it.
    editor_->ScrLFOSPD->Scroll(TScrollCode::Track, 9000);
    EXPECT_EQ(editor_->ScrLFOSPD->Position(), 9000);
    EXPECT_CALLS(host_);
}

TEST_F(EditorTest, HoverShowsOneMoverAndTheBareFormHidesThemAll) {
    MoveTo(kSquare);
    EXPECT_EQ(VisibleImages(), (Names{"ImgTriOff", "ImgRmpOff", "ImgSqrOff", "ImgSqrMover", "ImgStart", "Image2"}));
    MoveTo(kRamp);
    EXPECT_TRUE(editor_->ImgRmpMover->Visible());
    EXPECT_FALSE(editor_->ImgSqrMover->Visible()) << "straight from square to ramp";
    // The start button's mover does not replace a shape's: both are visible afterwards, and only
    // the bare form clears them.
    MoveTo(kStart);
    for (TPoint p : {kLabel, kLogo}) MoveTo(p);
    EXPECT_TRUE(editor_->ImgRmpMover->Visible()) << "labels and the logo hide nothing";
    EXPECT_TRUE(editor_->ImgStartMover->Visible());
    MoveTo(kBare);
    EXPECT_EQ(VisibleImages(), (Names{"ImgTriOff", "ImgRmpOff", "ImgSqrOff", "ImgStart", "Image2"}));
}

TEST_F(EditorTest, ReleasingOnAMoverSelectsThatShapeAlone) {
    MoveTo(kSquare);
    ReleaseAt(kSquare);
    MoveTo(kRamp);
    ReleaseAt(kRamp);
    EXPECT_TRUE(editor_->ImgRmpOn->Visible());
    EXPECT_FALSE(editor_->ImgSqrOn->Visible());
    EXPECT_FALSE(editor_->ImgTriOn->Visible());
    // Ramp is chosen by now, so this click changes nothing. The ramp's mover remains visible
    // beneath the On picture, while the square's went when the mouse reached the ramp.
    MoveTo(kRamp);
    ReleaseAt(kRamp);  // lands on the On picture, which has no handler
    EXPECT_TRUE(editor_->ImgRmpOn->Visible());
    EXPECT_EQ(VisibleImages(), (Names{"ImgTriOff", "ImgRmpOff", "ImgSqrOff", "ImgRmpMover", "ImgRmpOn",
                                      "ImgStart", "Image2"}));
}

// Each shape after each shape, itself included: only the last one chosen
// shows its On picture.
TEST_F(EditorTest, SelectingAShapeAfterAnyShapeLeavesItAloneSelected) {
    const std::pair<oracle::TShape, const char*> chosen[] = {
        {oracle::TShape::Square, "ImgSqrOn"}, {oracle::TShape::Ramp, "ImgRmpOn"}, {oracle::TShape::Triangle, "ImgTriOn"}};
    for (const auto& [first, firstOn] : chosen) {
        for (const auto& [then, thenOn] : chosen) {
            // A new editor for each of the nine pairs keeps one pair's selection from reaching the
            // next. MoveTo and ReleaseAt act on editor_, so the mouse input is spelled out here.
            TSynthEditorForm& editor = *Make(host_, 22)->Editor();
            for (oracle::TShape shape : {first, then}) {
                const TPoint at = oracle::As<TPoint>(oracle::ShapeSpot(shape));
                editor.MouseMoveAt(0, at.X, at.Y);
                editor.MouseDownAt(TMouseButton::mbLeft, ssLeft, at.X, at.Y);
                editor.MouseUpAt(TMouseButton::mbLeft, 0, at.X, at.Y);
            }
            Names on;
            // Looks at all three On pictures, so a first choice left showing would appear as a
            // second name and fail the comparison.
            for (TImage* image : {editor.ImgSqrOn, editor.ImgRmpOn, editor.ImgTriOn})
                if (image->Visible()) on.push_back(image->Name);
            EXPECT_EQ(on, Names{thenOn}) << firstOn << " then " << thenOn;
        }
    }
}

TEST_F(EditorTest, StartShowsStopAndStopLeavesTheHoverLookUntilTheBareForm) {
    MoveTo(kStart);
    ReleaseAt(kStart);
    EXPECT_TRUE(editor_->ImgStartOn->Visible());
    // Stopping hides the On picture but not the mover below it, as the mouse has not been on the
    // bare form. The next click therefore hits the mover and starts again with no move before it.
    ReleaseAt(kStart);  // a click on the stop button
    EXPECT_FALSE(editor_->ImgStartOn->Visible());
    EXPECT_TRUE(editor_->ImgStartMover->Visible());
    ReleaseAt(kStart);  // starts again
    EXPECT_TRUE(editor_->ImgStartOn->Visible());
    EXPECT_CALLS(host_) << "no shape is selected, so nothing moves";
}

TEST_F(EditorTest, AClickNeedsPressAndReleaseOnTheSameControl) {
    MoveTo(kStart);
    ReleaseAt(kStart);
    // The stop button is showing, so a release there would stop the run if the press were not
    // taken into account.
    editor_->MouseDownAt(TMouseButton::mbLeft, ssLeft, kBare.X, kBare.Y);
    editor_->MouseUpAt(TMouseButton::mbLeft, 0, kStart.X, kStart.Y);
    EXPECT_TRUE(editor_->ImgStartOn->Visible()) << "pressed on the bare form, released on stop";
}

}  // namespace
