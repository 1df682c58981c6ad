// The soak's one source of choices: a seeded generator, so that a sequence
// replays step for step from its seed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

class TRandom {
public:
    explicit TRandom(uint32_t seed) : engine_(seed) {}

    uint32_t Bits() { return engine_(); }
    // 0 .. n-1; n > 0.
    uint32_t Below(uint32_t n) { return engine_() % n; }
    int32_t Between(int32_t lo, int32_t hi) {
        return static_cast<int32_t>(static_cast<int64_t>(lo) + Below(static_cast<uint32_t>(int64_t{hi} - lo + 1)));
    }
    bool Chance(int percent) { return Below(100) < static_cast<uint32_t>(percent); }
    template <typename T>
    T Pick(std::initializer_list<T> items) {
        return items.begin()[Below(static_cast<uint32_t>(items.size()))];
    }
    template <typename T>
    T& Pick(std::vector<T>& items) {
        return items[Below(static_cast<uint32_t>(items.size()))];
    }
    // A 32-bit value, often one of the edges a host may hit.
    int32_t Extreme();

private:
    std::mt19937 engine_;
};

inline int32_t TRandom::Extreme() {
    if (Chance(30)) return static_cast<int32_t>(Bits());
    return Pick<int32_t>({0, 1, -1, 2, 499, 500, 501, 32750, 32768, 65499, 65500, 65501, 65535, 65536, 65537,
                          70000, 131072, 0x7FFF0000, INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1});
}
