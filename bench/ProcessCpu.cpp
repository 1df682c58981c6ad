/*
 * Sums the process's kernel and user time so far; callers subtract two readings.
 */
#include "bench/ProcessCpu.h"

#include <windows.h>

#include <cstdint>

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        // 156250 units give 15.625 ms.
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4;  // 100 ns units
    };
    return ms(kernel) + ms(user);
}
