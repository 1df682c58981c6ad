// The oracle the other tests hold the plugin against, pinned to numbers
// worked out by hand from the plugin's interface.
#include <gtest/gtest.h>

#include "WorkedNumbers.h"

#include "oracle/EditorLayout.h"
#include "oracle/ExpectedCalls.h"
#include "oracle/Generator.h"
#include "sdk/Def.h"

namespace {

using oracle::TGenerator;
using oracle::TShape;
using Stream = std::vector<std::vector<int32_t>>;

// Advances the caller's generator itself, so a second call goes on where the first ended.
Stream Ticks(TGenerator& generator, int64_t ticks) {
    Stream stream;
    for (int64_t tick = 0; tick < ticks; ++tick) stream.push_back(generator.Tick());
    return stream;
}

TEST(OracleGenerator, CyclesLastTheWorkedNumbersAndEndWhereTheyBegan) {
    for (const worked::TCycle& c : worked::kCycles) {
        SCOPED_TRACE(std::string(oracle::ShapeName(c.shape)) + " at " + std::to_string(c.speed));
        // Checked for every entry, including those the next line skips as having no cycle or too
        // many ticks to run.
        EXPECT_EQ(oracle::TicksPerCycle(c.shape, c.speed), c.ticks);
        if (c.ticks == 0 || c.ticks > 200000) continue;
        // The ramp's cycle begins at the top because its wrap and first rise share one tick; the
        // other shapes begin at 0.
        const int32_t start = c.shape == TShape::Ramp ? oracle::kBarMax : 0;
        TGenerator g{.shape = c.shape, .bar = start, .speed = c.speed};
        const Stream cycle = Ticks(g, c.ticks);
        EXPECT_EQ(g.bar, start);
        // The triangle must have turned at the bottom as well, since a bar at 0 that is still
        // falling would make the next cycle differ.
        EXPECT_FALSE(g.falling);
        EXPECT_EQ(g.stepAcc, 0);
        EXPECT_EQ(g.cycleAcc, 0);
        // Equal positions could hide a difference in inner state, so the cycle is run again from
        // where it ended.
        EXPECT_EQ(Ticks(g, c.ticks), cycle) << "the next cycle is the same";
    }
}

// Cases that name no bar start at 500, the position of a new instance. For the square at 3000,
// four ticks sum to 12000, under the threshold of 13100, and the fifth reaches 15000.
TEST(OracleGenerator, TicksReportTheHandWorkedMoves) {
    const struct {
        const char* what;
        TGenerator generator;
        Stream expected;
    } cases[] = {
        {"a new ramp at the top speed, wrapping with two moves",
         {.shape = TShape::Ramp, .speed = 13100},
         {{13600}, {26700}, {39800}, {52900}, {65500}, {0, 13100}, {26200}}},
        {"a triangle at the top turns without a move, then falls",
         {.shape = TShape::Triangle, .bar = 65500, .speed = 13100},
         {{}, {52400}, {39300}, {26200}, {13100}, {0}, {}, {13100}}},
        {"the square at n = 5 jumps in its fifth tick", {.shape = TShape::Square, .speed = 3000},
         {{}, {}, {}, {}, {65500}, {}}},
        {"the square at the top speed reports the top and 0 in every tick", {.shape = TShape::Square, .speed = 13100},
         {{65500, 0}, {65500, 0}}},
        {"a ramp at speed 0 drops from the top once", {.shape = TShape::Ramp, .bar = 65500, .speed = 0}, {{0}, {}}},
        {"a restarted square keeps its sums", {.shape = TShape::Square, .bar = 1000, .speed = 3000, .stepAcc = 6000},
         {{}, {}, {65500}}},
    };
    for (const auto& c : cases) {
        // The table is const and ticking changes the generator, so each case runs on a copy.
        TGenerator g = c.generator;
        EXPECT_EQ(Ticks(g, int64_t(c.expected.size())), c.expected) << c.what;
    }
}

TEST(OracleGenerator, FollowingAStreamCountsItsTicksOrSaysWhereItLeaves) {
    // Const, so each call below follows the ramp from its beginning at 500.
    const TGenerator ramp{.shape = TShape::Ramp, .speed = 13100};
    int64_t ticks = -1;
    EXPECT_EQ(oracle::FollowGenerator({13600, 26700, 39800, 52900, 65500, 0, 13100}, ramp, ticks), "");
    // Seven moves but six ticks, because the wrap reports 0 and 13100 in one.
    EXPECT_EQ(ticks, 6);
    // Moves are counted from 0 and ticks from 1. The third move should be 26700 + 13100 = 39800.
    EXPECT_EQ(oracle::FollowGenerator({13600, 26700, 39000}, ramp, ticks),
              "move 2 (tick 3) is 39000, the generator's is 39800");
    EXPECT_EQ(oracle::FollowGenerator({13600, 26700, 39800, 52900, 65500, 0}, ramp, ticks),
              "the stream ends inside tick 6");
    // Must come back with a message, since ticking until the move appears would never end.
    EXPECT_NE(oracle::FollowGenerator({600}, {.speed = 0}, ticks), "") << "a generator that never moves";
    // At n = 3 the square rests at the top through two silent jumps.
    EXPECT_EQ(oracle::FollowGenerator({65500, 0, 65500}, {.shape = TShape::Square, .speed = 4367}, ticks), "");
    // 3 * 4367 = 13101 just passes 13100, so a jump comes every 3 ticks: up in tick 3, down to 0
    // in tick 9, up again in tick 12.
    EXPECT_EQ(ticks, 12);
}

TEST(OracleParameter, ScalesGiveTheWorkedNumbers) {
    const struct {
        // Position 65500 maps to 65535, and larger positions go on along the same scale without a
        // limit: 70000 gives 70037.
        int32_t position, controllerValue;
    } values[] = {{0, 0}, {500, 500}, {32750, 32767}, {32768, 32786}, {65499, 65534}, {65500, 65535}, {70000, 70037}};
    for (const auto& v : values) EXPECT_EQ(oracle::ControllerValue(v.position), v.controllerValue) << v.position;
    EXPECT_EQ(oracle::ControllerValue(INT32_MAX), INT32_MIN) << "beyond 32 bits, as the processor converts";

    EXPECT_EQ(oracle::Percent(500), "0%");
    EXPECT_EQ(oracle::Percent(32768), "50%");
    // The fraction is dropped and the top stays just short of 100, which is also why 13100, a
    // fifth of the way, shows as 19%.
    EXPECT_EQ(oracle::Percent(65500), "99%");
    EXPECT_EQ(oracle::Percent(70000), "106%");

    const struct {
        int32_t full, position;
    } scale[] = {{65536, 65500}, {0, 0}, {1, 0}, {2, 1}, {-1, -1}, {70000, 65500}};
    // Converts from 65536 parts to 65500 and rounds down, also below zero: 2 gives 1.99 and so 1,
    // while -1 gives -0.99 and so -1. Results above the top are held there, as for 70000.
    for (const auto& f : scale) EXPECT_EQ(oracle::FromFullRange(f.full), f.position) << f.full;
}

TEST(OracleParameter, HandleParamFollowsTheFlagRules) {
    constexpr int32_t kTag = 3;
    // Each request starts from its own stored value and bar position, so the rows do not depend on
    // one another.
    for (const worked::TRequest& c : worked::kRequests) {
        const oracle::TParamOutcome out =
            oracle::ExpectedHandleParam({c.storedBefore, c.barBefore}, kTag, c.value, c.flags);
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(out.state.stored, c.stored) << c.what;
        EXPECT_EQ(out.state.bar, c.bar) << c.what;
        // The table holds the calls without a tag, so the tag is put in before comparing.
        EXPECT_EQ(out.calls, worked::Tagged(kTag, c.sent)) << c.what;
    }
    EXPECT_EQ(oracle::ControllerValueCall(kTag, 65500).value, 65535);
}

// Every spot a driver clicks lies on the image it means, and the bare ones
// on no part: a spot that drifted would click by luck or not at all.
TEST(OracleLayout, SpotsLieOnThePartsTheyMean) {
    using namespace oracle;
    for (TShape shape : kShapes) {
        const TPictureButton& b = ShapeButton(shape);
        // Which image is showing depends on the pointer and the chosen shape, so the spot must lie
        // on all of them.
        for (const TBox& image : {b.Picture(), b.Rest(), b.Over(), b.Chosen()})
            EXPECT_TRUE(image.Contains(ShapeSpot(shape))) << ShapeName(shape);
    }
    const TPictureButton& start = kEditor.start;
    for (const TBox& image : {start.Picture(), start.Rest(), start.Over(), start.Chosen()})
        EXPECT_TRUE(image.Contains(StartSpot()));
    EXPECT_TRUE(start.Rest().Contains(BesideStopSpot()));
    EXPECT_TRUE(start.Over().Contains(BesideStopSpot()));
    // Together with the two checks above, this lets a test press start again while the stop
    // picture is shown.
    EXPECT_FALSE(start.Chosen().Contains(BesideStopSpot()));

    const TBox parts[] = {kEditor.square.Rest(),   kEditor.square.Over(),   kEditor.ramp.Rest(),
                          kEditor.triangle.Rest(), kEditor.start.Rest(),    kEditor.start.Over(),
                          kEditor.shapeLabel,      kEditor.speedLabel,      kEditor.banner,
                          kEditor.title,           kEditor.controllerBar,   kEditor.speedBar};
    // A bare spot must also lie inside the client area; outside it, it would miss every part
    // without showing anything.
    for (TSpot bare : kEditor.bare) {
        EXPECT_TRUE(kClient.Contains(bare));
        for (const TBox& part : parts) EXPECT_FALSE(part.Contains(bare)) << bare.x << "," << bare.y;
    }

    EXPECT_EQ(OnControllerBar(8).y, kClient.Bottom() - 1) << "the bar's one row is the client's last";
    // Checked against the visible part of the bar, as a spot inside its full box could still lie
    // outside the client area.
    EXPECT_TRUE(Visible(kEditor.controllerBar).Contains(OnControllerBar(8)));
    EXPECT_TRUE(kClient.Contains(OnBanner()));
    EXPECT_TRUE(kEditor.banner.Contains(OnBanner()));
    // The banner shares its area with these parts, so a spot inside its box could still land on
    // one of them.
    for (const TBox& above : {kEditor.title, kEditor.speedBar, kEditor.controllerBar})
        EXPECT_FALSE(above.Contains(OnBanner()));
    EXPECT_TRUE(kEditor.shapeLabel.Contains(OnShapeLabel()));
    EXPECT_TRUE(kEditor.speedBar.Contains(OnSpeedBar()));
}

}  // namespace
