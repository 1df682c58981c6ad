// The one tick source of a thread: keeps every enabled timer's due time and
// delivers the ticks that fell due, one at a time, on the thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

    // How far back a wake catches up: each timer gets the ticks that fell due
    // in the last 50 ms (a timer of a longer interval, its latest), so one
    // coarse or late wake loses none: Windows wakes on a 15.625 ms grid when
    // nothing finer can be had, Wine's timer threads stall for up to 15 ms.
    // A host that stalls for seconds gets at most 50 ticks of a 1 ms timer;
    // what is older is dropped, keeping the timer's phase.
    static constexpr int64_t kCatchUpMicros = 50000;

private:
    struct Entry {
        TTimer* timer;
        int64_t interval;  // microseconds, as when it was added
        int64_t due;
    };
    TTickSource();
    int64_t FirstDue(int64_t interval, int64_t enabledAt) const;
    static void DropStale(Entry& e, int64_t now);
    void DeliverDueTicks(int64_t now);
    // Asks the waker for the earliest due time, or for no wake at all.
    void Rearm();
    static void Wake(void* self);

    std::vector<Entry> entries_;
    bool armed_ = false;
    int64_t armedDue_ = 0;
    int rearmDeferred_ = 0;  // inside a delivery, which re-arms once at its end
    std::optional<int64_t> tickDue_;  // of the tick whose handler runs
    std::unique_ptr<platform::TTickWaker> waker_;
};

// Timers bound to the calling thread's source; it goes with the last one.
void TimerBound();
void TimerUnbound();
