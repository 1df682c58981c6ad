// What the editor shows on screen, compared with its picture files, at rest
// and through the picture swaps that real mouse messages cause.
#include "PictureFile.h"
#include "PlugInHost.h"

namespace plug_e2e {
namespace {

// Client points over the parts of the editor.
constexpr POINT kSquare = {20, 30}, kRamp = {70, 30}, kTriangle = {118, 30}, kStart = {220, 30};
constexpr POINT kBareForm = {170, 10};
// What lies over the banner: the speed scroll bar and the controller bar's
// one visible row (windows above every picture), and the transparent
// "LFO IC" label: its place, with room for the caption in whatever face
// stands in for its font.
constexpr RECT kScrollBar = {8, 72, 145, 105}, kControllerBarRow = {2, 122, 218, 123};
constexpr RECT kLabel4Area = {224, 72, 286, 100};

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

void ExpectBlackGround(const TPicture& shot) {
    for (POINT bare : {POINT{170, 10}, POINT{160, 70}, POINT{46, 50}})
        EXPECT_EQ(PixelOf(shot, bare.x, bare.y), RGB(0, 0, 0)) << bare.x << "," << bare.y;
}

TEST_F(EditorPictures, AtRestEveryPictureIsInItsPlace) {
    const TPicture shot = ScreenPicture(Editor());
    Keep(shot, "editor-at-rest");
    ASSERT_EQ(shot.width, 286);
    ASSERT_EQ(shot.height, 123);
    ExpectBlackGround(shot);
    for (const TPlacedPicture& placed : {
             TPlacedPicture{"ImgSqrOff", 8, 24},
             TPlacedPicture{"ImgRmpOff", 56, 24},
             TPlacedPicture{"ImgTriOff", 104, 24},
             TPlacedPicture{"ImgStart", 188, 8},
             // Cut by its component on the right and by the client area below.
             TPlacedPicture{"Image2", 120, 80, 161, 43, {kScrollBar, kControllerBarRow, kLabel4Area}},
         })
        EXPECT_TRUE(Shows(shot, placed));
}

// The label is transparent: its letters cover some of the banner, and the
// banner shows around them.
TEST_F(EditorPictures, TheBannerShowsAroundTheLabelsLetters) {
    const TPicture shot = ScreenPicture(Editor());
    const TPictureFile& banner = PictureNamed("Image2");
    int letters = 0, banner_shown = 0;
    for (int y = 80; y < kLabel4Area.bottom; ++y)
        for (int x = kLabel4Area.left; x < 281; ++x)
            ++(PixelOf(shot, x, y) == banner.At(x - 120, y - 80) ? banner_shown : letters);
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
        EXPECT_TRUE(Shows(shot, {step.square, 8, 24}));
        EXPECT_TRUE(Shows(shot, {step.ramp, 56, 24}));
        EXPECT_TRUE(Shows(shot, {step.triangle, 104, 24}));
        EXPECT_TRUE(Shows(shot, {step.start, 188, 8}));
    }
}

}  // namespace
}  // namespace plug_e2e
