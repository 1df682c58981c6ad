// The CPU time the calling process has used, by its own clock, and that of
// the servers that work for it.
#pragma once

#include <string>

// Kernel and user time together, in milliseconds.
double ProcessCpuMs();

// Milliseconds of CPU: the process by its own clock and by /proc, the
// wineserver and the X server (by /proc, their ids given in
// KESTRO_WINESERVER_PID and KESTRO_XSERVER_PID; -1 for one not known).
struct TCpu {
    double process = 0, processProc = 0, wineserver = 0, xserver = 0;
    // The process by /proc and both servers, those known.
    double TotalMs() const;
};
TCpu operator-(const TCpu& a, const TCpu& b);
TCpu operator+(const TCpu& a, const TCpu& b);

class TCpuMeter {
public:
    TCpuMeter();
    TCpu Now() const;

private:
    std::string self_, wineserver_, xserver_;  // Linux process ids
};
