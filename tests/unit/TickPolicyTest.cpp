// The tick source's rules on their own: where a timer joins, where a wake
// starts and leaves each timer, and where a timer that waited goes on.
#include <gtest/gtest.h>

#include "toolkit/TickPolicy.h"

namespace {

using namespace tick_policy;

struct TJoinCase {
    const char* name;
    int64_t enabledAt, interval;
    bool hasGrid;
    int64_t gridPoint, due;
};

TEST(TickPolicyTest, ATimerJoinsItsIntervalsGridAtTheFirstPointAWholeIntervalOn) {
    for (const TJoinCase& c : {
             TJoinCase{"the first of its interval starts the grid", 5300, 1000, false, 0, 6300},
             TJoinCase{"between two points: the second one on", 5300, 1000, true, 2000, 7000},
             TJoinCase{"on a point: the next one", 5000, 1000, true, 2000, 6000},
             TJoinCase{"a grid point given from ahead", 5300, 1000, true, 9000, 7000},
             TJoinCase{"a longer interval, its own phase", 5300, 3000, true, 500, 9500},
             TJoinCase{"before the clock's zero", -2500, 1000, true, 0, -1000},
         }) {
        EXPECT_EQ(JoinedDue(c.enabledAt, c.interval, c.hasGrid, c.gridPoint), c.due) << c.name;
    }
}

struct TMoveCase {
    const char* name;
    int64_t due, interval, now, caughtUp, next, resumed;
};

TEST(TickPolicyTest, AWakeCatchesUpFiftyMsGoesOnAfterNowAndAWaitingTimerGetsOnlyItsLatest) {
    // caughtUp: where the wake at Now starts the timer; next: where it leaves
    // it; resumed: where it goes on when it waited for its instance until Now.
    for (const TMoveCase& c : {
             TMoveCase{"not due yet", 9000, 1000, 8500, 9000, 9000, 9000},
             TMoveCase{"due now, on time", 8000, 1000, 8000, 8000, 9000, 8000},
             TMoveCase{"3 ms late", 5000, 1000, 8000, 5000, 9000, 8000},
             TMoveCase{"50 ms late: all kept", 10000, 1000, 59999, 10000, 60000, 59000},
             TMoveCase{"2 s late: the last 50 ms", 1000, 1000, 2048000, 1999000, 2049000, 2048000},
             TMoveCase{"2 ms timer, 47 ms late, off the grid", 4000, 2000, 51500, 4000, 52000, 50000},
             TMoveCase{"100 ms timer, 2 s late: its latest", 100000, 100000, 2048000, 2000000, 2100000, 2000000},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaughtUpDue(c.due, c.interval, c.now), c.caughtUp);
        EXPECT_EQ(FirstDueAfter(c.due, c.interval, c.now), c.next);
        EXPECT_EQ(ResumedDue(c.due, c.interval, c.now), c.resumed);
        for (int64_t t : {c.caughtUp, c.next, c.resumed})
            EXPECT_EQ(((t - c.due) % c.interval + c.interval) % c.interval, 0) << t << " keeps the timer's phase";
    }
}

}  // namespace
