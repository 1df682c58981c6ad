// What a load that depends on the one before costs on this machine, walked
// back to back and walked once a millisecond, as a tick's path through an
// instance's objects is. Between wakes a thread sleeps; a machine that gives
// its caches to others meanwhile meets every line of the next wake cold.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr size_t kLineWords = 64 / sizeof(size_t);
constexpr size_t kLines = (64u << 20) / 64;  // far more than any cache here
constexpr int kWalks = 3000;

double NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// A chain through `length` lines in a random order: each line holds the
// place of the next, so no load can start before the one before it ends.
std::vector<size_t> Chain(size_t length) {
    std::vector<size_t> order(kLines);
    std::iota(order.begin(), order.end(), size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    std::vector<size_t> memory(kLines * kLineWords);
    for (size_t i = 0; i < length; ++i) memory[order[i] * kLineWords] = order[(i + 1) % length] * kLineWords;
    memory.push_back(order[0] * kLineWords);  // where a walk starts
    return memory;
}

// The median time of one load over kWalks walks of the chain.
double NsPerLoad(const std::vector<size_t>& memory, size_t length, bool sleepBetween) {
    std::vector<double> walks;
    size_t place = memory.back();
    for (int w = 0; w < kWalks; ++w) {
        if (sleepBetween) {
            const timespec ms{0, 1000000};
            nanosleep(&ms, nullptr);
        }
        const double start = NowNs();
        for (size_t i = 0; i < length; ++i) place = memory[place];
        walks.push_back((NowNs() - start) / length);
    }
    std::nth_element(walks.begin(), walks.begin() + kWalks / 2, walks.end());
    return place == kLines * kLineWords ? 0 : walks[kWalks / 2];  // the walk's end is read
}

}  // namespace

int main() {
    std::printf("%-8s  %14s  %14s  %8s\n", "lines", "back to back", "1 ms apart", "ratio");
    for (size_t length : {16, 256, 4096}) {
        const std::vector<size_t> memory = Chain(length);
        const double warm = NsPerLoad(memory, length, false), cold = NsPerLoad(memory, length, true);
        std::printf("%-8zu  %11.1f ns  %11.1f ns  %8.1f\n", length, warm, cold, cold / warm);
    }
    std::printf("(ns a dependent load, median of %d walks of a chain through that many 64-byte lines\n"
                " placed at random in 64 MiB; 1 ms apart: a 1 ms sleep before each walk, as between wakes)\n",
                kWalks);
    return 0;
}
