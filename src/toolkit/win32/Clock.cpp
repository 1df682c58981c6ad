// The monotonic clock of the tick source.
#include "toolkit/Clock.h"

#include <windows.h>

namespace platform {

namespace {

// Asked at load: it never changes while the system runs.
const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
}();

}  // namespace

int64_t NowMicros() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    // Whole seconds and the rest apart, so the product cannot overflow.
    const int64_t ticks = count.QuadPart;
    return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

}  // namespace platform
