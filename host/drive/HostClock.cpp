/*
 * Divides the performance counter by its ticks per millisecond, a rate read once because it stays
 * fixed while the system runs.
 */
#include "host/drive/HostClock.h"

#include <windows.h>

double NowMs() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return double(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / ticksPerMs;
}
