#include "oracle/Generator.h"

namespace oracle {

// The bar's rule: cut to its range, reported only when it really moves.
void TGenerator::MoveBar(int32_t to, std::vector<int32_t>& reports) {
    to = ClampToBar(to);
    if (to == bar) return;
    bar = to;
    reports.push_back(to);
}

// The triangle's turning tick switches the phase for the ticks after it and
// still makes its own step, which the bar's range stops.
void TGenerator::Tick(std::vector<int32_t>& reports) {
    switch (shape) {
        case TShape::Ramp:
            if (bar == kBarMax) MoveBar(kBarMin, reports);
            MoveBar(bar + speed, reports);
            break;
        case TShape::Triangle: {
            const int32_t step = falling ? -speed : speed;
            if (bar == (falling ? kBarMin : kBarMax)) falling = !falling;
            MoveBar(bar + step, reports);
            break;
        }
        case TShape::Square:
            stepAcc += speed;
            if (stepAcc < kSquareThreshold) break;
            MoveBar(kBarMax, reports);
            stepAcc = 0;
            cycleAcc += speed;
            if (cycleAcc < kSquareThreshold) break;
            MoveBar(kBarMin, reports);
            cycleAcc = 0;
            break;
    }
}

std::vector<int32_t> TGenerator::Tick() {
    std::vector<int32_t> reports;
    Tick(reports);
    return reports;
}

namespace {

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

int64_t TicksPerCycle(TShape shape, int32_t speed) {
    if (speed <= 0) return 0;
    const int64_t m = CeilDiv(kBarMax, speed), n = CeilDiv(kSquareThreshold, speed);
    switch (shape) {
        case TShape::Ramp: return m;
        case TShape::Triangle: return 2 * m + 2;
        case TShape::Square: return n * n;
    }
    return 0;
}

std::string FollowGenerator(const std::vector<int32_t>& moves, TGenerator generator, int64_t& ticks) {
    // A running shape reports at least once a cycle (the square rests at the
    // top for most of one); a generator silent for longer reports nothing more.
    const int64_t longestSilence = TicksPerCycle(generator.shape, generator.speed) + 1;
    size_t seen = 0;
    int64_t silent = 0;
    for (ticks = 0; seen < moves.size(); ++ticks) {
        const std::vector<int32_t> reports = generator.Tick();
        silent = reports.empty() ? silent + 1 : 0;
        if (silent > longestSilence) return "the generator reports nothing after move " + std::to_string(seen);
        for (int32_t expected : reports) {
            if (seen == moves.size()) return "the stream ends inside tick " + std::to_string(ticks + 1);
            if (moves[seen] != expected)
                return "move " + std::to_string(seen) + " (tick " + std::to_string(ticks + 1) + ") is " +
                       std::to_string(moves[seen]) + ", the generator's is " + std::to_string(expected);
            ++seen;
        }
    }
    return "";
}

}  // namespace oracle
