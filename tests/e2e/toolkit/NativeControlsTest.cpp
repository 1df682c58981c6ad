// The track bar and the scroll bar as native controls: the model's state
// shows in them, and what the user does to them reaches the model.
#include "Win32Fixture.h"

#include "toolkit/Timer.h"

namespace e2e {
namespace {

using NativeControls = FormInHost;

LRESULT Ask(TWinControl& control, UINT message) { return SendMessageA(Hwnd(control.Handle()), message, 0, 0); }

SCROLLINFO InfoOf(TScrollBar& bar) {
    SCROLLINFO info = {sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Hwnd(bar.Handle()), SB_CTL, &info);
    return info;
}

TEST_F(NativeControls, TrackBarShowsTheModelsRangeStepsAndPosition) {
    TTrackBar& bar = *form_->Bar;
    EXPECT_EQ(Ask(bar, TBM_GETRANGEMIN), 0);
    EXPECT_EQ(Ask(bar, TBM_GETRANGEMAX), 65500);
    EXPECT_EQ(Ask(bar, TBM_GETPOS), 500);
    EXPECT_EQ(Ask(bar, TBM_GETLINESIZE), 1);
    EXPECT_EQ(Ask(bar, TBM_GETPAGESIZE), 2);
    EXPECT_FALSE(GetWindowLongA(Hwnd(bar.Handle()), GWL_STYLE) & TBS_AUTOTICKS);
    bar.SetPosition(40000);
    bar.SetPosition(70000);
    EXPECT_EQ(Ask(bar, TBM_GETPOS), 65500);
    DeliverQueued();
    // The native control reports none of the program's moves back.
    EXPECT_EQ(log_.Entries, (std::vector<std::string>{"Bar change 40000", "Bar change 65500"}));
}

// Moves the bar by a step at every tick.
class TTickMover : public TObject {
public:
    explicit TTickMover(TTrackBar& bar) : bar_(bar) {}
    int Step = 0;
    void Tick(TObject*) { bar_.SetPosition(bar_.Position() + Step); }

private:
    TTrackBar& bar_;
};

// A tick's move reaches the native control at most once a display frame,
// never while the form is hidden, and without the control's own redrawing:
// a move that keeps the thumb on its pixel (a few hundred positions share
// one) leaves nothing to repaint. The stop leaves the control where the
// ticks left the model. Showing the form, Update, and every move not made by
// a tick show the model's position at once.
TEST_F(NativeControls, TicksMoveTheNativeBarWhileShownAndRepaintOnlyAMovedThumb) {
    TTrackBar& bar = *form_->Bar;
    TTickMover mover(bar);
    TTimer timer(nullptr);
    timer.SetInterval(1);
    timer.OnTimer = TNotifyEvent::Bind<&TTickMover::Tick>(&mover);
    timer.SetEnabled(false);
    struct Case {
        const char* what;
        bool shown;
        int step;
        bool followed;
        bool mayRepaint;
    };
    const Case cases[] = {{"hidden", false, 1000, false, false},
                          {"within a pixel", true, 1, true, false},
                          {"shown", true, 1000, true, true}};
    for (const Case& c : cases) {
        bar.SetPosition(100);
        ASSERT_EQ(Ask(bar, TBM_GETPOS), 100) << c.what;
        form_->Form.SetVisible(c.shown);
        DeliverQueued();
        mover.Step = c.step;
        timer.SetEnabled(true);
        // A few ticks, however busy the machine.
        for (int waited = 0; bar.Position() < 100 + 10 * c.step && waited < 2000; waited += 10) DeliverFor(10);
        timer.SetEnabled(false);
        ASSERT_GT(bar.Position(), 100) << c.what;
        EXPECT_EQ(Ask(bar, TBM_GETPOS), c.followed ? bar.Position() : 100) << c.what;
        if (!c.mayRepaint) {
            EXPECT_FALSE(GetUpdateRect(Hwnd(bar.Handle()), nullptr, FALSE)) << c.what;
        }
        form_->Form.Show();
        bar.Update();
        EXPECT_EQ(Ask(bar, TBM_GETPOS), bar.Position()) << c.what;
    }
}

TEST_F(NativeControls, TrackBarWithANarrowRangeGetsTickMarksAtItsFrequency) {
    TTrackBar& bar = *form_->Bar;
    bar.SetRange(0, 100);
    bar.Frequency = 10;
    bar.SetPosition(20);
    EXPECT_TRUE(GetWindowLongA(Hwnd(bar.Handle()), GWL_STYLE) & TBS_AUTOTICKS);
    EXPECT_EQ(Ask(bar, TBM_GETNUMTICS), 11);
}

TEST_F(NativeControls, EveryReportOfAUserMoveReachesTheModel) {
    TTrackBar& bar = *form_->Bar;
    HWND window = Hwnd(bar.Handle());
    SetFocus(window);
    struct Case {
        UINT key;
        int expected;
    };
    for (const Case& c : {Case{VK_RIGHT, 501}, Case{VK_NEXT, 503}, Case{VK_LEFT, 502}, Case{VK_END, 65500}}) {
        log_.Entries.clear();
        PostMessageA(window, WM_KEYDOWN, c.key, 1);
        PostMessageA(window, WM_KEYUP, c.key, 0xC0000001);
        DeliverQueued();
        EXPECT_EQ(bar.Position(), c.expected);
        EXPECT_EQ(Ask(bar, TBM_GETPOS), c.expected);
        // The move itself and the end of the gesture: both report the position.
        const std::string change = "Bar change " + std::to_string(c.expected);
        EXPECT_EQ(log_.Entries, (std::vector<std::string>{change, change})) << c.key;
    }
}

TEST_F(NativeControls, ScrollBarShowsTheModelsRangePageAndPosition) {
    TScrollBar& scroll = *form_->Scroll;
    SCROLLINFO info = InfoOf(scroll);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 13100);
    EXPECT_EQ(info.nPos, 1);
    EXPECT_EQ(info.nPage, 0u);
    scroll.PageSize = 10;
    scroll.SetPosition(600);
    info = InfoOf(scroll);
    EXPECT_EQ(info.nPos, 600);
    EXPECT_EQ(info.nPage, 10u);
}

// Clicks on the arrows move by SmallChange, in the trough by LargeChange;
// left is always the low end.
void CheckClicks(TScrollBar& scroll) {
    struct Case {
        const char* where;
        int x;
        int expected;
    };
    HWND window = Hwnd(scroll.Handle());
    const int y = scroll.Height / 2;
    scroll.SetPosition(100);
    const Case cases[] = {
        {"right arrow", scroll.Width - 3, 103},
        {"right arrow again", scroll.Width - 3, 106},
        {"left arrow", 3, 103},
        {"trough right of the thumb", scroll.Width - 30, 110},
    };
    for (const Case& c : cases) {
        PressAndRelease(window, {c.x, y});
        EXPECT_EQ(scroll.Position(), c.expected) << c.where;
        EXPECT_EQ(InfoOf(scroll).nPos, c.expected) << c.where;
    }
}

TEST_F(NativeControls, ScrollBarClicksMoveItByItsChanges) { CheckClicks(*form_->Scroll); }

TEST(RightToLeftHost, ScrollBarStillRunsFromTheLeft) {
    HWND host = MakeHostWindow(WS_EX_LAYOUTRTL);
    TLog log;
    auto form = std::make_unique<TTestForm>(log);
    form->Form.SetParentWindow(HandleOf(host));
    form->Form.Show();
    DeliverQueued();
    for (TWinControl* c : {static_cast<TWinControl*>(&form->Form), static_cast<TWinControl*>(form->Scroll)})
        EXPECT_FALSE(GetWindowLongA(Hwnd(c->Handle()), GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING));
    CheckClicks(*form->Scroll);
    // The form is not mirrored either: its pictures stand where the model puts them.
    UpdateWindow(form->Window());
    EXPECT_EQ(PixelAt(form->Window(), form->Square->Left, form->Square->Top), PicturePixel(form->Square->Picture, 0, 0));
    form.reset();
    DestroyWindow(host);
}

}  // namespace
}  // namespace e2e
