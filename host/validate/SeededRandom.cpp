/*
 * Mixes a 64-bit state into a repeatable number sequence; ranged draws and group seeds rest on the
 * same mixing step.
 */
#include "host/validate/SeededRandom.h"

namespace {

// SplitMix64: every seed, 0 included, gives a full-quality sequence.
uint64_t Mix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

uint32_t TSeededRandom::Next() { return uint32_t(Mix(state_) >> 32); }

int32_t TSeededRandom::Between(int32_t low, int32_t high) {
    // Widened first, so the full int32_t range gives 2^32 without overflow. With high one below
    // low the span is 0, and the modulo divides by zero.
    const uint64_t span = uint64_t(int64_t(high) - int64_t(low)) + 1;
    return int32_t(int64_t(low) + int64_t(Next() % span));
}

uint64_t GroupSeed(uint64_t seed, const std::string& group) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : group) hash = (hash ^ c) * 1099511628211ull;
    uint64_t state = seed ^ hash;
    return Mix(state);
}
