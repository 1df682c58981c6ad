// The one tick source of a thread: keeps every enabled timer's due time and
// delivers the ticks that fell due, one at a time, on the thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/Platform.h"

class TTimer;

class TTickSource {
public:
    // The calling thread's source, made on first use.
    static TTickSource& ForThread();
    // The calling thread's source, or null when it has none.
    static TTickSource* ForThreadIfAny();
    // Ends the calling thread's source, if any (its last timer went).
    static void ReleaseForThread();

    // Starts its ticking anew from the time it was enabled; may throw EOutOfResources.
    void Add(TTimer* timer, int64_t enabledAt);
    void Remove(TTimer* timer);  // no further ticks; never throws
    // Whether the calling thread is inside a delivery of ticks.
    static bool Delivering();
    // Delivers what fell due by now; the platform's wake calls this.
    void DeliverDue();

    // Most ticks one timer gets in one wake, so a late wake catches up
    // without a pile-up when the thread was busy. Wine's timer threads
    // and message posts stall for 3 to 15 ms now and then; a smaller bound
    // dropped those ticks and the rate fell short of one per interval.
    static constexpr int kMaxBurst = 16;

private:
    struct Entry {
        TTimer* timer;
        int64_t due;
        int burst;  // ticks given in the current wake
    };
    TTickSource();
    void DeliverDueTicks(int64_t now);
    // Asks the waker for the earliest due time, or for no wake at all.
    void Rearm();
    static void Wake(void* self);

    std::vector<Entry> entries_;
    bool armed_ = false;
    int64_t armedDue_ = 0;
    int rearmDeferred_ = 0;  // inside a delivery, which re-arms once at its end
    std::unique_ptr<platform::TTickWaker> waker_;
};

// Timers bound to the calling thread's source; it goes with the last one.
void TimerBound();
void TimerUnbound();
