// What the process holds of the system: GDI and USER objects, kernel
// handles, TLS indexes, private memory, heap in use and threads, counted
// before and after a group's rounds, so that a round which leaves
// something behind is seen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/validate/CheckReport.h"

constexpr size_t kGdiKinds = 16;  // by GetObjectType, when the meter counts them itself

struct TResourceCounts {
    long gdiObjects = 0;
    std::array<long, kGdiKinds> gdiKinds{};
    long userObjects = 0;
    long handles = 0;     // but semaphores
    long semaphores = 0;
    long moduleLoads = 0;
    long tlsIndexes = 0;
    uint64_t privateBytes = 0;  // committed private pages
    uint64_t heapBytes = 0;     // busy blocks of every heap of the process
    long threads = 0;
};

class TResourceMeter {
public:
    // Wine's GetGuiResources answers 0; the meter then counts the objects
    // itself, and says so.
    TResourceMeter();
    TResourceCounts Count() const;
    // One check per resource: growth within its tolerance after the rounds.
    void CheckNoGrowth(TCheckReport& report, const TResourceCounts& before, const TResourceCounts& after,
                       int rounds) const;

private:
    bool systemCountsGdi_;
    bool systemCountsUser_;
};
