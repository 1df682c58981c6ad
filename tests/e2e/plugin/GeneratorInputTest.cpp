// The generator run as a user runs it: a shape picked and started with the
// mouse, the speed set on the native scroll bar, and the stream the host
// received checked against the shape, the speed and the time.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PlugInHost.h"

#include <commctrl.h>

#include "host/drive/HostClock.h"
#include "sdk/Def.h"

namespace plug_e2e {
namespace {

constexpr int32_t kTop = 65500;
constexpr int32_t kSquareThreshold = 13100;
constexpr int32_t kStartPosition = 500;  // the controller bar's in a new instance

double Seconds() { return NowMs() / 1000; }

// The scroll bar's thumb and arrows, in its client coordinates.
struct TScrollGeometry {
    int height, arrow, thumbLeft, thumbRight, width;
};

TScrollGeometry GeometryOf(HWND scroll) {
    SCROLLBARINFO info = {};
    info.cbSize = sizeof info;
    GetScrollBarInfo(scroll, OBJID_CLIENT, &info);
    RECT client;
    GetClientRect(scroll, &client);
    return {client.bottom, info.dxyLineButton, info.xyThumbTop, info.xyThumbBottom, client.right};
}

// Presses on the thumb, moves to x and lets go there: the native control's
// own tracking loop takes the queued move and release.
void DragThumbTo(HWND scroll, int x) {
    const TScrollGeometry g = GeometryOf(scroll);
    const int y = g.height / 2, grip = (g.thumbLeft + g.thumbRight) / 2;
    PostDrag(scroll, {grip, y}, {x, y});
    DeliverQueued();
}

// One reported move: the position the host was told of, and when.
struct TMove {
    int32_t position;
    double at;
};

// Reads the stream as reported moves, checking that each is the triple
// NotifyControllerValue, ShowHintText, NotifyParamChanged of one position.
std::vector<TMove> MovesIn(const std::vector<THostCall>& calls, const std::vector<double>& times) {
    using K = THostCall::Kind;
    std::vector<TMove> moves;
    EXPECT_EQ(calls.size() % 3, 0u);
    for (size_t i = 0; i + 2 < calls.size(); i += 3) {
        const THostCall &value = calls[i], &hint = calls[i + 1], &notice = calls[i + 2];
        const int32_t p = notice.value;
        const THostCall expected[] = {
            {K::NotifyControllerValue, kTag, 0, 0, static_cast<int32_t>(std::nearbyint(p * 65536.0 / 65501.0)), ""},
            {K::ShowHintText, kTag, 0, 0, 0, std::to_string(p * 100 / 65501) + "%"},
            {K::NotifyParamChanged, kTag, 0, 0, p, ""},
        };
        if (value != expected[0] || hint != expected[1] || notice != expected[2] || p < 0 || p > kTop) {
            ADD_FAILURE() << "move " << i / 3 << " of " << calls.size() / 3 << ": " << value.ToString() << " / "
                          << hint.ToString() << " / " << notice.ToString();
            break;
        }
        moves.push_back({p, times[i]});
    }
    return moves;
}

enum class TShapeKind { Square, Ramp, Triangle };

// The waveform rules, tick by tick from a new instance's bar: the positions
// each tick reports (a move to where the bar already is reports nothing).
class TWave {
public:
    TWave(TShapeKind kind, int32_t speed) : kind_(kind), s_(speed) {}

    std::vector<int32_t> Tick() {
        reports_.clear();
        switch (kind_) {
            case TShapeKind::Ramp:
                if (p_ == kTop) Move(0);
                Move(p_ + s_);
                break;
            case TShapeKind::Triangle:
                // The turning tick still makes its step, which the range stops.
                if (rising_) {
                    if (p_ == kTop) rising_ = false;
                    Move(p_ + s_);
                } else {
                    if (p_ == 0) rising_ = true;
                    Move(p_ - s_);
                }
                break;
            case TShapeKind::Square:
                if ((stepAcc_ += s_) < kSquareThreshold) break;
                Move(kTop);
                stepAcc_ = 0;
                if ((cycleAcc_ += s_) < kSquareThreshold) break;
                Move(0);
                cycleAcc_ = 0;
                break;
        }
        return reports_;
    }

private:
    void Move(int32_t to) {
        to = std::clamp(to, 0, kTop);
        if (to == p_) return;
        p_ = to;
        reports_.push_back(to);
    }

    TShapeKind kind_;
    int32_t s_;
    int32_t p_ = kStartPosition;
    bool rising_ = true;
    int32_t stepAcc_ = 0, cycleAcc_ = 0;
    std::vector<int32_t> reports_;
};

// The stream must be what the waveform reports in a whole number of ticks;
// on success, ticks is that number (silent ticks after the last report uncounted).
::testing::AssertionResult FollowsTheWave(const std::vector<TMove>& moves, TWave wave, int& ticks) {
    ticks = 0;
    size_t seen = 0;
    while (seen < moves.size()) {
        ++ticks;
        if (ticks > 1000000) return ::testing::AssertionFailure() << "the wave reports nothing";
        for (int32_t expected : wave.Tick()) {
            if (seen == moves.size())
                return ::testing::AssertionFailure() << "the stream ends inside tick " << ticks;
            if (moves[seen].position != expected)
                return ::testing::AssertionFailure() << "move " << seen << " (tick " << ticks << ") is "
                                                     << moves[seen].position << ", expected " << expected;
            ++seen;
        }
    }
    return ::testing::AssertionSuccess();
}

// Total time the bar rested at 0 and at the top between reports.
struct TRests {
    double atBottom = 0, atTop = 0;
};

TRests RestsOf(const std::vector<TMove>& moves) {
    TRests rests;
    for (size_t i = 0; i + 1 < moves.size(); ++i)
        (moves[i].position == 0 ? rests.atBottom : rests.atTop) += moves[i + 1].at - moves[i].at;
    return rests;
}

// At the top speed each square tick reports the top, then 0, in one go: the
// time between them is what one reported move costs.
double MedianMoveTime(const std::vector<TMove>& moves) {
    std::vector<double> costs;
    for (size_t i = 0; i + 1 < moves.size(); i += 2) costs.push_back(moves[i + 1].at - moves[i].at);
    if (costs.empty()) return 0;
    std::nth_element(costs.begin(), costs.begin() + costs.size() / 2, costs.end());
    return costs[costs.size() / 2];
}

struct TShape {
    const char* name;
    TShapeKind kind;
    POINT at;          // over its picture in the editor
    int32_t dragTo;    // the speed the thumb is dragged to (beyond the top: to the end)
    int arrowClicks;   // then clicks on the right (+) or the left (-) arrow
};

constexpr POINT kStart = {220, 30}, kBareForm = {170, 10};

class GeneratorThroughInput : public EditorInHost, public ::testing::WithParamInterface<TShape> {
protected:
    void SetUp() override {
        EditorInHost::SetUp();
        ShowEditorIn(host_);
        scroll_ = ChildOfClass(Editor(), "ScrollBar");
        ASSERT_NE(scroll_, nullptr);
        hostObject_->OnCall = [this](const THostCall&) { times_.push_back(Seconds()); };
        hostObject_->ClearCalls();
    }

    // Hover, then press and release: the way a user clicks a picture.
    void Press(POINT at) const {
        MoveOver(Editor(), at);
        PressAndRelease(Editor(), at);
    }

    int32_t SetSpeed(const TShape& shape) const {
        const TScrollGeometry g = GeometryOf(scroll_);
        const int trough = g.width - 2 * g.arrow - (g.thumbRight - g.thumbLeft);
        DragThumbTo(scroll_, (g.thumbLeft + g.thumbRight) / 2 + shape.dragTo * trough / kSquareThreshold);
        const int32_t dragged = GetScrollPos(scroll_, SB_CTL);
        EXPECT_NEAR(dragged, std::min(shape.dragTo, kSquareThreshold), 2 * kSquareThreshold / trough);
        const int arrowX = shape.arrowClicks > 0 ? g.width - g.arrow / 2 : g.arrow / 2;
        for (int i = 0; i < std::abs(shape.arrowClicks); ++i) PressAndRelease(scroll_, {arrowX, g.height / 2});
        const int32_t speed = GetScrollPos(scroll_, SB_CTL);
        EXPECT_EQ(speed, std::clamp(dragged + shape.arrowClicks, 0, kSquareThreshold)) << "an arrow click moves by 1";
        return speed;
    }

    HWND scroll_ = nullptr;
    std::vector<double> times_;
};

TEST_P(GeneratorThroughInput, TheHostReceivesTheShapeAtTheSpeedSet) {
    const TShape& shape = GetParam();
    Press(shape.at);
    const int32_t s = SetSpeed(shape);
    EXPECT_TRUE(Calls().empty()) << "picking a shape and a speed reports nothing: " << Calls()[0].ToString();
    hostObject_->ClearCalls();
    times_.clear();

    const double started = Seconds();
    Press(kStart);
    DeliverFor(1000);
    PressAndRelease(Editor(), kStart);  // the stop button lies there now
    const double seconds = Seconds() - started;
    const size_t atStop = Calls().size();
    // The native bar follows the ticks at most once a display frame; the
    // stop shows it at once where they left it.
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(SendMessageA(ChildOfClass(Editor(), "msctls_trackbar32"), TBM_GETPOS, 0, 0), Calls().back().value);
    DeliverFor(50);
    EXPECT_EQ(Calls().size(), atStop) << "stop ends the stream";

    const std::vector<TMove> moves = MovesIn(Calls(), times_);
    int ticks = 0;
    EXPECT_TRUE(FollowsTheWave(moves, TWave(shape.kind, s), ticks));
    const double perSecond = ticks / seconds;
    std::printf("%-8s speed %5d: %4zu moves, %4d ticks in %.3f s: %.0f ticks/s\n", shape.name, s, moves.size(), ticks,
                seconds, perSecond);
    EXPECT_GE(perSecond, 300) << "a 1 ms timer, not a 10 ms message timer";
    const int n = (kSquareThreshold + s - 1) / s;
    if (shape.kind == TShapeKind::Square && n > 1) {
        // At 0 for n ticks, at the top for n(n - 1): time tells the ticks apart.
        const TRests rests = RestsOf(moves);
        const double ratio = rests.atTop / rests.atBottom;
        std::printf("%-8s n %d: at the top %.1f times as long as at 0 (%d expected)\n", shape.name, n, ratio, n - 1);
        EXPECT_GE(ratio, (n - 1) / 2.0);
        EXPECT_LE(ratio, 2.0 * (n - 1) + 0.5);
    }
    if (shape.kind == TShapeKind::Square && n == 1)
        std::printf("%-8s one reported move (three host calls and the bar) takes %.0f us (median)\n", shape.name,
                    1e6 * MedianMoveTime(moves));
}

// Speeds chosen so a second holds many cycles of each: the ramp's cycle is
// some 16 ticks, the triangle's 20, the square's 25 (n = 5) and 1.
const TShape kShapes[] = {
    {"ramp", TShapeKind::Ramp, {70, 30}, 4400, +1},
    {"triangle", TShapeKind::Triangle, {118, 30}, 7400, -1},
    {"square", TShapeKind::Square, {20, 30}, 2950, +1},
    {"square_top_speed", TShapeKind::Square, {20, 30}, 20000, +1},
};

INSTANTIATE_TEST_SUITE_P(Shapes, GeneratorThroughInput, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plug_e2e
