// The LFO generator as the interface describes it, tick by tick: what a
// running shape reports from a bar position at a speed.
#pragma once

#include <cstdint>
#include <vector>

struct TGeneratorModel {
    enum class TShape { Ramp, Rising, Falling, Square };
    TShape shape;
    int32_t bar;
    int32_t speed;
    int32_t stepAcc;   // the square's accumulators
    int32_t cycleAcc;

    // One tick; every reported move's position is appended.
    void Tick(std::vector<int32_t>& reports);

private:
    void MoveBar(int32_t to, std::vector<int32_t>& reports);
};
