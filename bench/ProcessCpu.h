// The CPU time the calling process has used, by its own clock.
#pragma once

// Kernel and user time together, in milliseconds.
double ProcessCpuMs();
