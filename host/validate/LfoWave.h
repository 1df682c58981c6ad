// The generator's waveforms, tick by tick: where each shape moves the
// controller bar at a given speed and which of those moves the host hears
// of (a move to where the bar already stands reports nothing).
#pragma once

#include <cstdint>
#include <vector>

enum class TLfoShape { Square, Ramp, Triangle };

class TLfoWave {
public:
    TLfoWave(TLfoShape shape, int32_t speed, int32_t start) : shape_(shape), speed_(speed), bar_(start) {}
    // The positions one tick reports, in order.
    std::vector<int32_t> Tick();

private:
    void SquareTick();
    void RampTick();
    void TriangleTick();
    void MoveTo(int32_t position);

    TLfoShape shape_;
    int32_t speed_;
    int32_t bar_;
    bool rising_ = true;
    int32_t stepAcc_ = 0, cycleAcc_ = 0;
    std::vector<int32_t> reported_;
};
