/*
 * Moves a modelled bar by one tick of its shape and appends each position it really takes. Tick
 * picks the step; MoveBar clamps it and drops a move that changes nothing.
 */
#include "tests/soak/GeneratorModel.h"

#include "tests/soak/Oracle.h"

namespace {

constexpr int32_t kSquareThreshold = 13100;

}  // namespace

// The bar's rule: cut to its range, reported only when it really moves.
void TGeneratorModel::MoveBar(int32_t to, std::vector<int32_t>& reports) {
    to = oracle::Clamp(to, oracle::kBarMin, oracle::kBarMax);
    if (to == bar) return;
    bar = to;
    reports.push_back(to);
}

void TGeneratorModel::Tick(std::vector<int32_t>& reports) {
    switch (shape) {
        case TShape::Ramp:
            if (bar == oracle::kBarMax) MoveBar(0, reports);
            MoveBar(bar + speed, reports);
            break;
        case TShape::Rising:
            if (bar == oracle::kBarMax) shape = TShape::Falling;
            MoveBar(bar + speed, reports);
            break;
        case TShape::Falling:
            if (bar == 0) shape = TShape::Rising;
            MoveBar(bar - speed, reports);
            break;
        // From empty accumulators at speed 500, tick 27 reaches 13500 and raises the bar. The
        // cycle gains 500 only on such ticks, so the bar drops at tick 27 * 27 = 729.
        case TShape::Square:
            stepAcc += speed;
            if (stepAcc < kSquareThreshold) break;
            MoveBar(oracle::kBarMax, reports);
            stepAcc = 0;
            cycleAcc += speed;
            if (cycleAcc < kSquareThreshold) break;
            MoveBar(0, reports);
            cycleAcc = 0;
            break;
    }
}
