#include "host/validate/LfoWave.h"

#include <algorithm>

#include "host/validate/ExpectedCalls.h"

namespace {

constexpr int32_t kSquareThreshold = 13100;

}  // namespace

std::vector<int32_t> TLfoWave::Tick() {
    reported_.clear();
    if (shape_ == TLfoShape::Square) SquareTick();
    if (shape_ == TLfoShape::Ramp) RampTick();
    if (shape_ == TLfoShape::Triangle) TriangleTick();
    return reported_;
}

void TLfoWave::MoveTo(int32_t position) {
    position = std::clamp(position, kBarMin, kBarMax);
    if (position == bar_) return;
    bar_ = position;
    reported_.push_back(position);
}

void TLfoWave::SquareTick() {
    stepAcc_ += speed_;
    if (stepAcc_ < kSquareThreshold) return;
    MoveTo(kBarMax);
    stepAcc_ = 0;
    cycleAcc_ += speed_;
    if (cycleAcc_ < kSquareThreshold) return;
    MoveTo(kBarMin);
    cycleAcc_ = 0;
}

void TLfoWave::RampTick() {
    if (bar_ == kBarMax) MoveTo(kBarMin);
    MoveTo(bar_ + speed_);
}

// The turning tick switches the phase for the ticks after it and still
// makes its own step, which the bar's range stops.
void TLfoWave::TriangleTick() {
    const int32_t step = rising_ ? speed_ : -speed_;
    if (bar_ == (rising_ ? kBarMax : kBarMin)) rising_ = !rising_;
    MoveTo(bar_ + step);
}
