// The generator run as a user runs it: a shape picked and started with the
// mouse, the speed set on the native scroll bar, and the stream the host
// received checked against the shape, the speed and the time.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PlugInHost.h"

#include <commctrl.h>

#include "host/drive/HostClock.h"
#include "oracle/EditorLayout.h"
#include "oracle/ExpectedCalls.h"
#include "oracle/Generator.h"
#include "sdk/Def.h"

namespace plug_e2e {
namespace {

using oracle::kSpeedMax;
using oracle::TShape;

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
    std::vector<TMove> moves;
    EXPECT_EQ(calls.size() % 3, 0u);
    for (size_t i = 0; i + 2 < calls.size(); i += 3) {
        const THostCall &value = calls[i], &hint = calls[i + 1], &notice = calls[i + 2];
        const int32_t p = notice.value;
        const std::vector<THostCall> expected = oracle::ReportedMove(kTag, p);
        if (value != expected[0] || hint != expected[1] || notice != expected[2] || p < oracle::kBarMin ||
            p > oracle::kBarMax) {
            ADD_FAILURE() << "move " << i / 3 << " of " << calls.size() / 3 << ": " << value.ToString() << " / "
                          << hint.ToString() << " / " << notice.ToString();
            break;
        }
        moves.push_back({p, times[i]});
    }
    return moves;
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

struct TShapeRun {
    const char* name;
    TShape kind;
    int32_t dragTo;    // the speed the thumb is dragged to (beyond the top: to the end)
    int arrowClicks;   // then clicks on the right (+) or the left (-) arrow
};

constexpr POINT kStart = oracle::As<POINT>(oracle::StartSpot());

class GeneratorThroughInput : public EditorInHost, public ::testing::WithParamInterface<TShapeRun> {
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

    int32_t SetSpeed(const TShapeRun& shape) const {
        const TScrollGeometry g = GeometryOf(scroll_);
        const int trough = g.width - 2 * g.arrow - (g.thumbRight - g.thumbLeft);
        DragThumbTo(scroll_, (g.thumbLeft + g.thumbRight) / 2 + shape.dragTo * trough / kSpeedMax);
        const int32_t dragged = GetScrollPos(scroll_, SB_CTL);
        EXPECT_NEAR(dragged, std::min(shape.dragTo, kSpeedMax), 2 * kSpeedMax / trough);
        const int arrowX = shape.arrowClicks > 0 ? g.width - g.arrow / 2 : g.arrow / 2;
        for (int i = 0; i < std::abs(shape.arrowClicks); ++i) PressAndRelease(scroll_, {arrowX, g.height / 2});
        const int32_t speed = GetScrollPos(scroll_, SB_CTL);
        EXPECT_EQ(speed, std::clamp(dragged + shape.arrowClicks, oracle::kSpeedMin, kSpeedMax))
            << "an arrow click moves by 1";
        return speed;
    }

    HWND scroll_ = nullptr;
    std::vector<double> times_;
};

TEST_P(GeneratorThroughInput, TheHostReceivesTheShapeAtTheSpeedSet) {
    const TShapeRun& shape = GetParam();
    Press(oracle::As<POINT>(oracle::ShapeSpot(shape.kind)));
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
    std::vector<int32_t> positions;
    for (const TMove& move : moves) positions.push_back(move.position);
    int64_t ticks = 0;
    EXPECT_EQ(oracle::FollowGenerator(positions, {.shape = shape.kind, .speed = s}, ticks), "");
    const double perSecond = double(ticks) / seconds;
    std::printf("%-8s speed %5d: %4zu moves, %4lld ticks in %.3f s: %.0f ticks/s\n", shape.name, s, moves.size(),
                static_cast<long long>(ticks), seconds, perSecond);
    EXPECT_GE(perSecond, 300) << "a 1 ms timer, not a 10 ms message timer";
    const int n = (oracle::kSquareThreshold + s - 1) / s;
    if (shape.kind == TShape::Square && n > 1) {
        // At 0 for n ticks, at the top for n(n - 1): time tells the ticks apart.
        const TRests rests = RestsOf(moves);
        const double ratio = rests.atTop / rests.atBottom;
        std::printf("%-8s n %d: at the top %.1f times as long as at 0 (%d expected)\n", shape.name, n, ratio, n - 1);
        EXPECT_GE(ratio, (n - 1) / 2.0);
        EXPECT_LE(ratio, 2.0 * (n - 1) + 0.5);
    }
    if (shape.kind == TShape::Square && n == 1)
        std::printf("%-8s one reported move (three host calls and the bar) takes %.0f us (median)\n", shape.name,
                    1e6 * MedianMoveTime(moves));
}

// Speeds chosen so a second holds many cycles of each: the ramp's cycle is
// some 16 ticks, the triangle's 20, the square's 25 (n = 5) and 1; and a
// ramp so slow that its thumb moves a pixel in some hundred ticks.
const TShapeRun kShapes[] = {
    {"ramp", TShape::Ramp, 4400, +1},
    {"ramp_slow", TShape::Ramp, 0, +3},
    {"triangle", TShape::Triangle, 7400, -1},
    {"square", TShape::Square, 2950, +1},
    {"square_top_speed", TShape::Square, 20000, +1},
};

INSTANTIATE_TEST_SUITE_P(Shapes, GeneratorThroughInput, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plug_e2e
