// What the editor shows on screen, compared with its picture files, at rest
// and through the picture swaps that real mouse messages cause.
#include "PictureFile.h"
#include "PlugInHost.h"

namespace plug_e2e {
namespace {

using oracle::kEditor;

// Client points over the parts of the editor.
constexpr POINT kSquare = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Square)),
                kRamp = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Ramp)),
                kTriangle = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Triangle)),
                kStart = oracle::As<POINT>(oracle::StartSpot());
constexpr POINT kBareForm = oracle::As<POINT>(oracle::BareSpot());

struct TInput {
    enum Kind { Move, Click } kind;
    POINT at;
};

// After the inputs, the picture each shape and the start button show.
struct TStep {
    const char* name;
    std::vector<TInput> inputs;
    const char *square, *ramp, *triangle, *start;
};

class EditorPictures : public EditorInHost {
protected:
    void SetUp() override {
        EditorInHost::SetUp();
        ShowEditorIn(host_);
    }

    void Perform(const TInput& input) const {
        if (input.kind == TInput::Move) MoveOver(Editor(), input.at);
        else PressAndRelease(Editor(), input.at);
    }
};

// The bare form, and the square's box below its picture, show the form's black.
void ExpectBlackGround(const TPicture& shot) {
    const oracle::TBox square = kEditor.square.Rest();
    const oracle::TSpot belowSquare = {square.Right() - 3, kEditor.square.Picture().Bottom() + 6};
    for (oracle::TSpot black : {kEditor.bare[0], kEditor.bare[1], belowSquare})
        EXPECT_EQ(PixelOf(shot, black.x, black.y), RGB(0, 0, 0)) << black.x << "," << black.y;
}

TEST_F(EditorPictures, AtRestEveryPictureIsInItsPlace) {
    const TPicture shot = ScreenPicture(Editor());
    Keep(shot, "editor-at-rest");
    const oracle::TBox banner = oracle::Visible(kEditor.banner);
    ASSERT_EQ(shot.width, kEditor.client.width);
    ASSERT_EQ(shot.height, kEditor.client.height);
    ExpectBlackGround(shot);
    for (const TPlacedPicture& placed : {
             PictureAt("ImgSqrOff", kEditor.square.at),
             PictureAt("ImgRmpOff", kEditor.ramp.at),
             PictureAt("ImgTriOff", kEditor.triangle.at),
             PictureAt("ImgStart", kEditor.start.at),
             // Cut by its component on the right and by the client area below; the
             // speed scroll bar and the controller bar's one visible row are
             // windows above every picture.
             TPlacedPicture{"Image2", banner.left, banner.top, banner.width, banner.height,
                            {RectOf(kEditor.speedBar), RectOf(oracle::Visible(kEditor.controllerBar)), TitleArea()}},
         })
        EXPECT_TRUE(Shows(shot, placed));
}

// The label is transparent: its letters cover some of the banner, and the
// banner shows around them.
TEST_F(EditorPictures, TheBannerShowsAroundTheLabelsLetters) {
    const TPicture shot = ScreenPicture(Editor());
    const TPictureFile& banner = PictureNamed("Image2");
    const oracle::TBox place = kEditor.banner;
    const RECT title = TitleArea();
    int letters = 0, banner_shown = 0;
    for (int y = place.top; y < title.bottom; ++y)
        for (int x = title.left; x < place.Right(); ++x)
            ++(PixelOf(shot, x, y) == banner.At(x - place.left, y - place.top) ? banner_shown : letters);
    EXPECT_GT(letters, 20);
    EXPECT_GT(banner_shown, letters);
}

TEST_F(EditorPictures, MouseMessagesSwapThePictures) {
    using I = TInput;
    const TStep steps[] = {
        {"square-hover", {{I::Move, kSquare}}, "ImgSqrMover", "ImgRmpOff", "ImgTriOff", "ImgStart"},
        {"square-selected", {{I::Click, kSquare}}, "ImgSqrOn", "ImgRmpOff", "ImgTriOff", "ImgStart"},
        {"ramp-hover", {{I::Move, kRamp}}, "ImgSqrOn", "ImgRmpMover", "ImgTriOff", "ImgStart"},
        {"triangle-hover", {{I::Move, kTriangle}}, "ImgSqrOn", "ImgRmpOff", "ImgTriMover", "ImgStart"},
        {"triangle-selected", {{I::Click, kTriangle}}, "ImgSqrOff", "ImgRmpOff", "ImgTriOn", "ImgStart"},
        {"bare-form", {{I::Move, kBareForm}}, "ImgSqrOff", "ImgRmpOff", "ImgTriOn", "ImgStart"},
        {"start-hover", {{I::Move, kStart}}, "ImgSqrOff", "ImgRmpOff", "ImgTriOn", "ImgStartMover"},
        {"started", {{I::Click, kStart}}, "ImgSqrOff", "ImgRmpOff", "ImgTriOn", "ImgStartOn"},
        // Stop leaves the pointer-over look until the pointer crosses the bare form.
        {"stopped", {{I::Click, kStart}}, "ImgSqrOff", "ImgRmpOff", "ImgTriOn", "ImgStartMover"},
        {"stopped-bare-form", {{I::Move, kBareForm}}, "ImgSqrOff", "ImgRmpOff", "ImgTriOn", "ImgStart"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        for (const TInput& input : step.inputs) Perform(input);
        const TPicture shot = ScreenPicture(Editor());
        Keep(shot, std::string("editor-") + step.name);
        ExpectBlackGround(shot);
        EXPECT_TRUE(Shows(shot, PictureAt(step.square, kEditor.square.at)));
        EXPECT_TRUE(Shows(shot, PictureAt(step.ramp, kEditor.ramp.at)));
        EXPECT_TRUE(Shows(shot, PictureAt(step.triangle, kEditor.triangle.at)));
        EXPECT_TRUE(Shows(shot, PictureAt(step.start, kEditor.start.at)));
    }
}

}  // namespace
}  // namespace plug_e2e
