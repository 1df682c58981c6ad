// The monotonic clock the tick source reads. The windows benches take it
// alone, to time what the module does by the module's own clock.
#pragma once

#include <cstdint>

namespace platform {

// Microseconds of a monotonic clock.
int64_t NowMicros();

}  // namespace platform
