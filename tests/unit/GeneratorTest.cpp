// The oscillator, driven the way a user drives it: shapes picked and started
// with the mouse, the speed set on its scroll bar, time advanced 1 ms a tick.
// What it does shows only in the host's calls, so the tests read positions
// back from those.
#include <algorithm>
#include <sstream>

#include "PlugFixture.h"
#include "WorkedNumbers.h"
#include "host/MemoryStream.h"
#include "oracle/EditorLayout.h"
#include "oracle/ExpectedCalls.h"
#include "oracle/Generator.h"

namespace {

using oracle::kBarMax;
using oracle::TShape;

// The tag the tested instance is made with. Every expected host call must carry it, so tests with
// a second instance give that one another tag (8 or 9).
constexpr int32_t kTag = 7;

// The start spot also lies on the stop picture that covers the button while running, so one spot
// serves for both clicks. The bare spot lies on no part of the editor.
constexpr TPoint kStart = oracle::As<TPoint>(oracle::StartSpot()), kBare = oracle::As<TPoint>(oracle::BareSpot());
// On the start button but outside the stop picture, so a click here reaches the start button even
// while the oscillator runs.
constexpr TPoint kStartBesideStop = oracle::As<TPoint>(oracle::BesideStopSpot());

// The positions one tick reported, in order.
using Tick = std::vector<int32_t>;
using Stream = std::vector<Tick>;

// Gives a tick as "{0, 13100}", and a tick without moves as "{}".
std::string Show(const Tick& t) {
    std::ostringstream s;
    s << "{";
    for (size_t i = 0; i < t.size(); ++i) s << (i ? ", " : "") << t[i];
    s << "}";
    return s.str();
}

// Compares tick by tick and names the first tick that differs.
void ExpectStream(const Stream& actual, const Stream& expected, const std::string& what = "") {
    // The sizes must match before std::mismatch runs, because its three-iterator form reads as
    // many elements from expected as actual has.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (diff.first == actual.end()) return;
    ADD_FAILURE() << "tick " << (diff.first - actual.begin()) << " of " << actual.size() << ": got "
                  << Show(*diff.first) << ", expected " << Show(*diff.second) << " " << what;
}

// One cycle at a constant speed s, from the bar at the cycle's start point
// with the shape's timer just started and the square's sums at 0.
int32_t CycleStart(TShape shape) { return shape == TShape::Ramp ? kBarMax : 0; }

// The oracle's generator over one cycle from there.
Stream CycleOf(TShape shape, int32_t s) {
    // The direction and the square's sums keep their defaults, rising and 0, which is the state a
    // cycle begins in.
    oracle::TGenerator generator{.shape = shape, .bar = CycleStart(shape), .speed = s};
    // At speed 13100 the ramp gives five ticks: {0, 13100}, {26200}, {39300}, {52400}, {65500}. It
    // ends on the top, where it began.
    Stream cycle;
    for (int64_t tick = 0; tick < oracle::TicksPerCycle(shape, s); ++tick) cycle.push_back(generator.Tick());
    return cycle;
}

// Each test gets one plugin instance with its editor, and a host that records the calls it
// receives. Time moves only when a test advances it, so ticks and reports can be matched one to
// one.
class GeneratorTest : public PlugTest {
protected:
    void SetUp() override {
        PlugTest::SetUp();
        plug_ = Make(host_, kTag);
        editor_ = plug_->Editor();
        // Drops whatever was recorded while the instance and its editor were made, so a test sees
        // only the calls it causes.
        host_.ClearCalls();
    }

    // The pointer comes onto the picture, then a press and release on it.
    void ClickAt(TPoint p) {
        editor_->MouseMoveAt(0, p.X, p.Y);
        editor_->MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
        editor_->MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
    }
    // Picks the shape without starting it. A running oscillator keeps its old timer until the next
    // start.
    void Select(TShape shape) { ClickAt(oracle::As<TPoint>(oracle::ShapeSpot(shape))); }
    void Start() {
        // ASSERT returns from this helper only: if the stop button is showing, the click is not
        // made and the calling test goes on with the failure recorded.
        ASSERT_FALSE(editor_->ImgStartOn->Visible()) << "the stop button would take this click";
        ClickAt(kStart);
    }
    // A click on the stop button, which covers the start button while running.
    void Stop() {
        ASSERT_TRUE(editor_->ImgStartOn->Visible());
        ClickAt(kStart);
    }
    // Sends a Track event as a dragged thumb does. The new speed reaches LfoSpeed only when the
    // next tick reads the bar.
    void SetSpeed(int32_t s) { editor_->ScrLFOSPD->Scroll(TScrollCode::Track, s); }
    // The shape has to be chosen before the start, because the start decides which timer is
    // enabled.
    void StartShape(TShape shape, int32_t speed) {
        SetSpeed(speed);
        Select(shape);
        Start();
    }
    int32_t Bar() const { return editor_->ControllerBar->Position(); }

    // Runs ticks one by one and gives what each reported.
    Stream Run(int ticks) {
        Stream stream;
        for (int i = 0; i < ticks; ++i) {
            // Clearing before each millisecond ties the calls read afterwards to that one tick.
            host_.ClearCalls();
            headless::AdvanceMilliseconds(1);
            stream.push_back(ReportedMoves());
        }
        // Leaves the list empty, so a following EXPECT_CALLS sees only what happens after the run.
        host_.ClearCalls();
        return stream;
    }
    // Runs until a tick ends at the position, at most limit ticks.
    void RunUntilTickEndsAt(int32_t position, int limit) {
        for (int i = 0; i < limit; ++i) {
            const Stream one = Run(1);
            // A silent tick is an empty list, so it has to be ruled out before back(). Only the
            // last move counts: a wrapping ramp tick {0, 13100} ends at 13100, not at 0.
            if (!one[0].empty() && one[0].back() == position) return;
        }
        FAIL() << "no tick ended at " << position << " in " << limit << " ticks";
    }

    // The positions of the moves in the host's calls. Every move must come as
    // its controller value, its percent hint and its notice, in that order.
    Tick ReportedMoves() const {
        const std::vector<THostCall>& calls = host_.Calls();
        Tick moves;
        // A move is three calls, so any other total means a lost or extra call, and the loop below
        // would read past the end.
        if (calls.size() % 3 != 0) {
            ADD_FAILURE() << "not whole moves:\n" << Transcript(calls);
            return moves;
        }
        for (size_t i = 0; i < calls.size(); i += 3) {
            // The position is taken from the notice, the third call, because it carries the
            // unscaled number. At 13100 the controller call carries 13107 and the hint only "19%".
            const int32_t p = calls[i + 2].value;
            const std::vector<THostCall> move(calls.begin() + i, calls.begin() + i + 3);
            const std::vector<THostCall> expected = oracle::ReportedMove(kTag, p);
            // A mismatch is reported but the position is still added, so the stream comparison can
            // also show where it happened.
            if (move != expected) ADD_FAILURE() << "a move reported as\n" << Transcript(move) << "expected\n"
                                                << Transcript(expected);
            moves.push_back(p);
        }
        return moves;
    }

    std::vector<TTimer*> EnabledTimers() const {
        std::vector<TTimer*> on;
        // The order of this list is the order of the result, so expected vectors must follow it:
        // RampUp before TriUp, for instance.
        for (TTimer* t : {editor_->RampUp, editor_->TriUp, editor_->SquareUp, editor_->TriDown})
            if (t->Enabled()) on.push_back(t);
        return on;
    }

    TTestPlug* plug_ = nullptr;
    // Fetched from plug_ in SetUp; neither pointer is used again once a test destroys plug_.
    TSynthEditorForm* editor_ = nullptr;
};

// Adds a worked cycle as the parameter to the fixture, so each shape and speed runs as a test of
// its own with a new instance.
class CycleTest : public GeneratorTest, public ::testing::WithParamInterface<worked::TCycle> {};

// After one whole cycle the oscillator is back where it began (bar, timers,
// the square's sums), so every later cycle is the same.
TEST_P(CycleTest, OneCycleMatchesTheShapeTickForTickAndEndsWhereItBegan) {
    const worked::TCycle& c = GetParam();
    const Stream expected = CycleOf(c.shape, c.speed);
    // Checks the oracle against the hand-worked length first; a wrong expected stream would make
    // the comparison below meaningless.
    ASSERT_EQ(static_cast<int64_t>(expected.size()), c.ticks) << "the expected cycle itself";
    // A new bar stands at 500, so it is moved to the point where the shape's cycle begins: the top
    // for the ramp, 0 for the others.
    editor_->ControllerBar->SetPosition(CycleStart(c.shape));
    host_.ClearCalls();
    StartShape(c.shape, c.speed);
    const std::vector<TTimer*> started = EnabledTimers();
    ExpectStream(Run(static_cast<int>(c.ticks)), expected);
    EXPECT_EQ(Bar(), CycleStart(c.shape));
    // Matters most for the triangle, which swaps TriUp for TriDown on the way and must have
    // swapped back.
    EXPECT_EQ(EnabledTimers(), started);
    EXPECT_EQ(editor_->SquareStepAcc, 0);
    EXPECT_EQ(editor_->SquareCycleAcc, 0);
}

// The square at speed 1 takes 171,610,000 ticks a cycle: too long to run.
std::vector<worked::TCycle> RunnableCycles() {
    std::vector<worked::TCycle> cycles;
    // A count of 0 marks a speed at which the shape has no cycle, so there is nothing to compare.
    for (const worked::TCycle& c : worked::kCycles)
        if (c.ticks > 0 && c.ticks <= 200000) cycles.push_back(c);
    return cycles;
}

// GoogleTest wants unique names of letters, digits and underscores, so the table may hold each
// pair of shape and speed only once.
INSTANTIATE_TEST_SUITE_P(WorkedNumbers, CycleTest, ::testing::ValuesIn(RunnableCycles()), [](const auto& info) {
    return std::string(oracle::ShapeName(info.param.shape)) + "_" + std::to_string(info.param.speed);
});

// At speed 100 the step sum reaches 13100 every 131 ticks, and 131 such jumps make a cycle of 131
// * 131 = 17161 ticks.
TEST_F(GeneratorTest, SquareRestsAtTheBottomForOneNthOfItsCycle) {
    editor_->ControllerBar->SetPosition(0);
    host_.ClearCalls();
    StartShape(TShape::Square, 100);
    int atBottom = 0, atTop = 0;
    int32_t bar = 0;
    for (const Tick& t : Run(17161)) {
        // A silent tick leaves the bar where it was, so the last known position is counted again.
        if (!t.empty()) bar = t.back();
        ++(bar == 0 ? atBottom : atTop);
    }
    // 130 silent ticks before the first jump, plus the last tick of the cycle, which drops the bar
    // back to 0.
    EXPECT_EQ(atBottom, 131);
    EXPECT_EQ(atTop, 17030);
}

TEST_F(GeneratorTest, RampFromANewInstanceRisesFrom500AndWrapsWithSixHostCalls) {
    StartShape(TShape::Ramp, 13100);
    // The fifth step would reach 66000 and is held at 65500.
    ExpectStream(Run(5), {{13600}, {26700}, {39800}, {52900}, {kBarMax}});
    // Time is advanced directly because Run would clear the calls, and here the raw list of six is
    // the thing tested.
    headless::AdvanceMilliseconds(1);
    EXPECT_CALLS(host_, ControllerOut(kTag, 0), HintOut(kTag, "0%"), ChangedOut(kTag, 0),
                 ControllerOut(kTag, 13107), HintOut(kTag, "19%"), ChangedOut(kTag, 13100));
    host_.ClearCalls();
    ExpectStream(Run(1), {{26200}});
}

TEST_F(GeneratorTest, TriangleTurnsWithoutMovingAndAlwaysStartsRising) {
    editor_->ControllerBar->SetPosition(kBarMax);
    host_.ClearCalls();
    StartShape(TShape::Triangle, 13100);
    EXPECT_EQ(EnabledTimers(), (std::vector<TTimer*>{editor_->TriUp}));
    // The tick that finds the bar at the top only swaps the timers. The first step down comes one
    // tick later.
    ExpectStream(Run(1), {{}});
    EXPECT_EQ(EnabledTimers(), (std::vector<TTimer*>{editor_->TriDown})) << "turned at the top";
    ExpectStream(Run(6), {{52400}, {39300}, {26200}, {13100}, {0}, {}});
    EXPECT_EQ(EnabledTimers(), (std::vector<TTimer*>{editor_->TriUp})) << "turned at the bottom";
    ExpectStream(Run(1), {{13100}});
}

TEST_F(GeneratorTest, RampStartedAtTheTopReportsZeroThenTheSpeedInItsFirstTick) {
    editor_->ControllerBar->SetPosition(kBarMax);
    host_.ClearCalls();
    StartShape(TShape::Ramp, 3000);
    ExpectStream(Run(2), {{0, 3000}, {6000}});
}

TEST_F(GeneratorTest, AtSpeedZeroOnlyTheRampAtTheTopMovesOnce) {
    StartShape(TShape::Ramp, 13100);
    RunUntilTickEndsAt(kBarMax, 10);
    SetSpeed(0);
    // At the top the ramp first drops to 0 and then adds the speed. With 0 to add there is no
    // second move, and later ticks stay silent.
    ExpectStream(Run(3), {{0}, {}, {}});
    Stop();

    for (TShape shape : oracle::kShapes) {
        // A position between both ends, so that no shape has an end to turn or wrap at.
        editor_->ControllerBar->SetPosition(30000);
        host_.ClearCalls();
        Select(shape);
        Start();
        ExpectStream(Run(50), Stream(50), oracle::ShapeName(shape));
        Stop();
    }
}

TEST_F(GeneratorTest, AtSpeedZeroTheTriangleStillTurnsAtEitherEnd) {
    StartShape(TShape::Triangle, 13100);
    RunUntilTickEndsAt(kBarMax, 10);
    SetSpeed(0);
    // The turn depends on where the bar stands and not on the speed, so it takes its silent tick
    // even at 0.
    ExpectStream(Run(1), {{}});
    EXPECT_EQ(EnabledTimers(), (std::vector<TTimer*>{editor_->TriDown})) << "turned at the top";
    ExpectStream(Run(5), Stream(5));
    SetSpeed(13100);
    RunUntilTickEndsAt(0, 10);
    SetSpeed(0);
    ExpectStream(Run(1), {{}});
    EXPECT_EQ(EnabledTimers(), (std::vector<TTimer*>{editor_->TriUp})) << "turned at the bottom";
    ExpectStream(Run(5), Stream(5));
}

TEST_F(GeneratorTest, StartWithoutAShapeShowsStopAndNothingElse) {
    Start();
    EXPECT_TRUE(editor_->ImgStartOn->Visible());
    EXPECT_TRUE(EnabledTimers().empty());
    headless::AdvanceMilliseconds(100);
    // With no calls listed, this expects that the host received none.
    EXPECT_CALLS(host_);
    EXPECT_EQ(Bar(), 500);
    Stop();
    EXPECT_FALSE(editor_->ImgStartOn->Visible());
}

TEST_F(GeneratorTest, StopWhileFallingThenStartRisesFromWhereTheBarStands) {
    StartShape(TShape::Triangle, 13100);
    ExpectStream(Run(8), {{13600}, {26700}, {39800}, {52900}, {kBarMax}, {}, {52400}, {39300}});
    Stop();
    EXPECT_TRUE(EnabledTimers().empty());
    EXPECT_EQ(plug_->ParamValues[0], 39300) << "the host keeps the last value";
    ExpectStream(Run(10), Stream(10));
    Start();
    // Start enables TriUp whatever the direction was at the stop, so 39300 rises to 52400 and
    // 65500, then turns in a silent tick.
    ExpectStream(Run(3), {{52400}, {kBarMax}, {}});
}

TEST_F(GeneratorTest, RestartedSquareKeepsItsAccumulators) {
    StartShape(TShape::Square, 3000);  // n = 5
    ExpectStream(Run(7), {{}, {}, {}, {}, {kBarMax}, {}, {}});
    Stop();
    // The fifth tick reached 15000, jumped and set the step sum to 0; ticks six and seven added
    // 3000 each. The cycle sum got 3000 at the jump.
    EXPECT_EQ(editor_->SquareStepAcc, 6000);
    EXPECT_EQ(editor_->SquareCycleAcc, 3000);
    // Moves the bar off the top, as a jump to the position it already has would report nothing.
    editor_->ControllerBar->SetPosition(1000);
    host_.ClearCalls();
    Start();
    ExpectStream(Run(3), {{}, {}, {kBarMax}}, "three ticks after the start, not five");
}

TEST_F(GeneratorTest, SpeedChangesApplyFromTheNextTick) {
    StartShape(TShape::Ramp, 100);
    ExpectStream(Run(1), {{600}});
    SetSpeed(1000);
    EXPECT_EQ(editor_->LfoSpeed, 100) << "read by the tick, not by the scroll bar";
    ExpectStream(Run(2), {{1600}, {2600}});
    EXPECT_EQ(editor_->LfoSpeed, 1000);
}

TEST_F(GeneratorTest, SquareAccumulatorsAddTheSpeedsOfEachTick) {
    StartShape(TShape::Square, 5000);
    Stream got = Run(2);
    SetSpeed(3100);  // 5000 + 5000 + 3100 is exactly the threshold: it fires
    for (const Tick& t : Run(1)) got.push_back(t);
    // A jump adds the speed of its own tick to the cycle sum: 3100, not the 13100 collected by the
    // steps.
    EXPECT_EQ(editor_->SquareCycleAcc, 3100);
    SetSpeed(10000);  // the cycle reaches 13100 at the next jump
    for (const Tick& t : Run(2)) got.push_back(t);
    ExpectStream(got, {{}, {}, {kBarMax}, {}, {0}});
    EXPECT_EQ(editor_->SquareStepAcc, 0);
    EXPECT_EQ(editor_->SquareCycleAcc, 0);
}

TEST_F(GeneratorTest, HostSetsTheParameterWhileRunningWithoutEchoAndTheRampGoesOnFromThere) {
    StartShape(TShape::Ramp, 100);
    ExpectStream(Run(1), {{600}});
    plug_->HandleParam(0, 30000, PF_SetValue | PF_SetControl);
    // Only the controller value is sent, without hint or notice, so this is not a whole move and
    // ReportedMoves cannot read it.
    EXPECT_CALLS(host_, ControllerOut(kTag, oracle::ControllerValue(30000)));
    host_.ClearCalls();
    EXPECT_EQ(Bar(), 30000);
    ExpectStream(Run(2), {{30100}, {30200}});
    EXPECT_EQ(plug_->ParamValues[0], 30200);
}

TEST_F(GeneratorTest, LoadedStateMovesTheBarAndTheRunningShapeGoesOnFromThere) {
    StartShape(TShape::Ramp, 100);
    ExpectStream(Run(1), {{600}});
    // The state is one 32-bit position, low byte first: 0x9C40 is 40000.
    TMemoryStream state({0x40, 0x9C, 0x00, 0x00});  // 40000
    plug_->PersistState(&state, 0);
    EXPECT_CALLS(host_, ControllerOut(kTag, oracle::ControllerValue(40000)));
    host_.ClearCalls();
    ExpectStream(Run(1), {{40100}});
    EXPECT_TRUE(editor_->RampUp->Enabled());
}

TEST_F(GeneratorTest, ChangingTheShapeWhileRunningWaitsForTheNextStart) {
    StartShape(TShape::Ramp, 13100);
    Select(TShape::Square);
    EXPECT_TRUE(editor_->ImgSqrOn->Visible());
    ExpectStream(Run(2), {{13600}, {26700}});
    EXPECT_EQ(EnabledTimers(), (std::vector<TTimer*>{editor_->RampUp}));
    Stop();
    Start();
    EXPECT_EQ(EnabledTimers(), (std::vector<TTimer*>{editor_->SquareUp}));
}

TEST_F(GeneratorTest, StartingAgainWhileRunningRunsBothShapesUntilStop) {
    StartShape(TShape::Ramp, 100);
    ExpectStream(Run(1), {{600}});
    Select(TShape::Triangle);
    ClickAt(kBare);  // the pointer leaves every picture
    ClickAt(kStartBesideStop);
    // The second start enables the triangle's timer and leaves the ramp's on.
    EXPECT_EQ(EnabledTimers(), (std::vector<TTimer*>{editor_->RampUp, editor_->TriUp}));
    ExpectStream(Run(2), {{700, 800}, {900, 1000}}, "each timer moves the bar in its own tick");
    Stop();
    EXPECT_TRUE(EnabledTimers().empty());
    ExpectStream(Run(3), Stream(3));
}

TEST_F(GeneratorTest, HiddenEditorKeepsRunning) {
    const TWindowHandle window = headless::CreateHostWindow();
    plug_->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(window));
    ASSERT_TRUE(headless::IsWindowShown(editor_->Handle()));
    StartShape(TShape::Ramp, 100);
    // A window value of 0 hides the editor; the timers go on without a visible window.
    plug_->HostCommand(CMD_ShowEditor, 0, 0);
    ASSERT_FALSE(editor_->Visible());
    ExpectStream(Run(3), {{600}, {700}, {800}});
    headless::DestroyHostWindow(window);
}

TEST_F(GeneratorTest, DestroyingTheInstanceEndsItsOscillatorOnly) {
    THostObject otherHost;
    TTestPlug* other = Make(otherHost, 8);
    // Only this instance is started, so the shared tick source is armed for its timer alone.
    StartShape(TShape::Ramp, 100);
    ASSERT_TRUE(headless::TickWakerArmed());
    // From here on neither plug_ nor editor_ may be used.
    Destroy(plug_);
    EXPECT_FALSE(headless::TickWakerArmed()) << "the other editor's timers are all off";
    host_.ClearCalls();
    headless::AdvanceMilliseconds(10);
    EXPECT_CALLS(host_);
    Destroy(other);
    EXPECT_EQ(headless::TickWakerCount(), 0) << "the tick source goes with the last timer";
}

// An instance whose oscillator never runs makes no tick source (under
// Windows, no window for it): the first start makes it, on time.
TEST_F(GeneratorTest, TheTickSourceIsMadeAtTheFirstStartOnly) {
    THostObject otherHost;
    // The fixture's own instance exists here too and has not been started either, so the count of
    // 0 covers both.
    Destroy(Make(otherHost, 9));
    EXPECT_EQ(headless::TickWakerCount(), 0) << "none for an instance that never ran";
    StartShape(TShape::Ramp, 100);
    EXPECT_EQ(headless::TickWakerCount(), 1);
    ExpectStream(Run(2), {{600}, {700}});
}

}  // namespace
