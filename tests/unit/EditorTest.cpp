// The editor: its layout, the change report and its echo rule, and the
// picture swaps that follow the mouse.
#include "PlugFixture.h"

namespace {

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
    void ReleaseAt(TPoint p) {
        editor_->MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
        editor_->MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
    }
    std::vector<std::string> VisibleImages() const {
        std::vector<std::string> names;
        for (TControl* c : editor_->Controls())
            if (dynamic_cast<TImage*>(c) != nullptr && c->Visible()) names.push_back(c->Name);
        return names;
    }

    TTestPlug* plug_ = nullptr;
    TSynthEditorForm* editor_ = nullptr;
};

using Names = std::vector<std::string>;
constexpr TPoint kSquare{20, 30}, kRamp{70, 30}, kTriangle{120, 30}, kStart{200, 20}, kBare{170, 10};
constexpr TPoint kLabel{10, 10}, kLogo{130, 110};

TEST_F(EditorTest, LayoutGivesTheComponentsInStackingOrder) {
    Names order;
    for (TControl* c : editor_->Controls()) order.push_back(c->Name);
    EXPECT_EQ(order, (Names{"ImgTriOff", "ImgRmpOff", "ImgSqrOff", "Label2", "ImgSqrMover", "ImgSqrOn",
                            "ImgRmpMover", "ImgRmpOn", "ImgTriMover", "ImgTriOn", "Label3", "ImgStart",
                            "ImgStartMover", "ImgStartOn", "Image2", "Label4", "ControllerBar", "ScrLFOSPD"}));
    EXPECT_EQ(editor_->ClientWidth(), 286);
    EXPECT_EQ(editor_->ClientHeight(), 123);
    EXPECT_EQ(editor_->Color, clBlack);
    EXPECT_EQ(editor_->BorderStyle, TFormBorderStyle::bsNone);
    EXPECT_EQ(VisibleImages(), (Names{"ImgTriOff", "ImgRmpOff", "ImgSqrOff", "ImgStart", "Image2"}));

    const TTrackBar& bar = *editor_->ControllerBar;
    EXPECT_EQ(editor_->ParamControls[0], &bar);
    EXPECT_EQ((TRect{2, 122, 218, 148}.Left), bar.BoundsRect().Left);
    EXPECT_EQ(bar.BoundsRect().Bottom, 148);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 65500);
    EXPECT_EQ(bar.Position(), 500);
    EXPECT_EQ(bar.Hint, "|^b^aController");
    EXPECT_EQ(bar.PopupMenu(), SynthResModule->ControlMenu);
    EXPECT_EQ(plug_->ParamValues[0], 500);

    const TScrollBar& speed = *editor_->ScrLFOSPD;
    EXPECT_EQ(speed.Max(), 13100);
    EXPECT_EQ(speed.Position(), 1);
    EXPECT_EQ(speed.SmallChange, 1);
    EXPECT_EQ(speed.LargeChange, 1);

    for (TTimer* t : {editor_->RampUp, editor_->TriUp, editor_->SquareUp, editor_->TriDown}) {
        EXPECT_FALSE(t->Enabled()) << t->Name;
        EXPECT_EQ(t->Interval(), 1u) << t->Name;
    }
    EXPECT_EQ(editor_->Image2->Picture.Width(), 163);
    EXPECT_EQ(editor_->ImgStartOn->Picture.BitsPerPixel(), 8);
    EXPECT_EQ(editor_->Label4->Caption, "LFO IC");
    EXPECT_TRUE(editor_->Label4->Transparent);
}

// Every instance draws from the module's one copy of each picture, and a
// picture lasts as long as the module, not as the instance that loaded it.
TEST_F(EditorTest, InstancesShareTheModulesPictures) {
    const uint8_t* bits = editor_->ImgStartOn->Picture.Bits();
    const uint8_t* info = editor_->ImgStartOn->Picture.Info();
    TSynthEditorForm& other = *Make(host_, 22)->Editor();
    EXPECT_EQ(other.ImgStartOn->Picture.Bits(), bits);
    EXPECT_EQ(other.ImgStartOn->Picture.Info(), info);
    Destroy(plug_);
    EXPECT_EQ(other.ImgStartOn->Picture.Bits()[0], bits[0]);
    EXPECT_NE(other.Image2->Picture.Bits(), bits) << "each picture is its own";
}

TEST_F(EditorTest, EveryBarChangeReachesThePluginAndTheHostInOrder) {
    editor_->ControllerBar->SetPosition(32768);
    EXPECT_CALLS(host_, ControllerOut(21, 32786), HintOut(21, "50%"), ChangedOut(21, 32768));
    EXPECT_EQ(plug_->ParamValues[0], 32768);
}

TEST_F(EditorTest, ProgramMovesAreClampedAndReportOnlyRealChanges) {
    TTrackBar& bar = *editor_->ControllerBar;
    bar.SetPosition(500);
    EXPECT_CALLS(host_);
    bar.SetPosition(90000);
    bar.SetPosition(70000);
    bar.SetPosition(-3);
    bar.SetPosition(-4);
    EXPECT_CALLS(host_, ControllerOut(21, 65535), HintOut(21, "99%"), ChangedOut(21, 65500),
                 ControllerOut(21, 0), HintOut(21, "0%"), ChangedOut(21, 0));
}

TEST_F(EditorTest, UserMovesReportEveryReportEvenWithoutChange) {
    editor_->ControllerBar->UserMoved(500);
    editor_->ControllerBar->UserMoved(501);
    EXPECT_CALLS(host_, ControllerOut(21, 500), HintOut(21, "0%"), ChangedOut(21, 500), ControllerOut(21, 501),
                 HintOut(21, "0%"), ChangedOut(21, 501));
}

TEST_F(EditorTest, NothingIsReportedWhileUpdating) {
    editor_->Updating = true;
    editor_->ControllerBar->SetPosition(1000);
    editor_->Updating = false;
    EXPECT_CALLS(host_);
    EXPECT_EQ(plug_->ParamValues[0], 500);
}

TEST_F(EditorTest, TheSpeedBarNeverTouchesTheParameter) {
    editor_->ScrLFOSPD->Scroll(TScrollCode::LineRight, 0);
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
    MoveTo(kRamp);
    ReleaseAt(kRamp);  // lands on the On picture, which has no handler
    EXPECT_TRUE(editor_->ImgRmpOn->Visible());
    EXPECT_EQ(VisibleImages(), (Names{"ImgTriOff", "ImgRmpOff", "ImgSqrOff", "ImgRmpMover", "ImgRmpOn",
                                      "ImgStart", "Image2"}));
}

TEST_F(EditorTest, StartShowsStopAndStopLeavesTheHoverLookUntilTheBareForm) {
    MoveTo(kStart);
    ReleaseAt(kStart);
    EXPECT_TRUE(editor_->ImgStartOn->Visible());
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
    editor_->MouseDownAt(TMouseButton::mbLeft, ssLeft, kBare.X, kBare.Y);
    editor_->MouseUpAt(TMouseButton::mbLeft, 0, kStart.X, kStart.Y);
    EXPECT_TRUE(editor_->ImgStartOn->Visible()) << "pressed on the bare form, released on stop";
}

}  // namespace
