// A pseudo-random source whose whole sequence follows from its seed, so a
// failing round of the validator can be run again exactly.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TSeededRandom {
public:
    explicit TSeededRandom(uint64_t seed) : state_(seed) {}

    uint32_t Next();
    // Inclusive at both ends.
    int32_t Between(int32_t low, int32_t high);
    bool Chance(int percent) { return Between(0, 99) < percent; }

    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        return from[size_t(Between(0, int32_t(from.size()) - 1))];
    }

    template <typename T>
    void Shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[size_t(Between(0, int32_t(i) - 1))]);
    }

private:
    uint64_t state_;
};

// A seed of its own for each group, so groups do not share one sequence.
uint64_t GroupSeed(uint64_t seed, const std::string& group);
