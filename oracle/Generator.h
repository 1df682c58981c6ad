// The generator as its interface describes it, tick by tick: where a running
// shape moves the controller bar from where it stands, and which of those
// moves are reported (a move to where the bar already stands is not).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oracle/Ranges.h"
#include "oracle/Shape.h"

namespace oracle {

struct TGenerator {
    TShape shape = TShape::Ramp;
    int32_t bar = kBarStart;
    int32_t speed = kSpeedStart;  // read at every tick: a change applies from the next
    bool falling = false;         // the triangle's phase; it always starts rising
    int32_t stepAcc = 0, cycleAcc = 0;  // the square's accumulators

    // One tick; the position of every reported move is appended.
    void Tick(std::vector<int32_t>& reports);
    std::vector<int32_t> Tick();

private:
    void MoveBar(int32_t to, std::vector<int32_t>& reports);
};

// Ticks in one cycle of the shape at a constant speed, a triangle's two
// turning ticks included; 0 at speed 0, which never completes a cycle.
int64_t TicksPerCycle(TShape shape, int32_t speed);

// Empty when the moves are what the generator reports over a whole number
// of ticks, with ticks then that number; else what differs, in words.
std::string FollowGenerator(const std::vector<int32_t>& moves, TGenerator generator, int64_t& ticks);

}  // namespace oracle
