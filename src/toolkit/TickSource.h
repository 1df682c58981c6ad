// The one tick source of a thread: keeps every enabled timer's due time and
// delivers the ticks that fell due, one at a time, on the thread. When it
// ticks is toolkit/TickPolicy.h. Its thread's alone: no other thread
// reaches it, so it needs no guard.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/Platform.h"
#include "toolkit/TickPolicy.h"

class TTimer;

class TTickSource {
public:
    // The calling thread's source, made on first use.
    static TTickSource& ForThread();
    // The calling thread's source, or null when it has none.
    static TTickSource* ForThreadIfAny();

    // Starts its ticking anew from the time it was enabled; may throw EOutOfResources.
    void Add(TTimer* timer, int64_t enabledAt);
    void Remove(TTimer* timer);  // no further ticks; never throws
    // Whether the calling thread is inside a delivery of ticks.
    static bool Delivering();
    // Delivers what fell due by now; the platform's wake calls this, also
    // inside a loop that a tick's host call runs.
    void DeliverDue();

    static constexpr int64_t kCatchUpMicros = tick_policy::kCatchUpMicros;

    TTickSource(const TTickSource&) = delete;
    TTickSource& operator=(const TTickSource&) = delete;

private:
    TTickSource();
    struct Entry {
        TTimer* timer;  // null once removed inside a delivery, until it ends
        const void* instance;  // the timers of one instance never tick inside each other
        int64_t interval;      // microseconds, as when it was added
        int64_t due;
        bool paused;  // passed over inside a tick of its instance
    };
    // Whether a wake passes the entry over: removed, or of an instance whose
    // tick runs further out, which it then waits for.
    bool Waiting(const Entry& e) const {
        return e.timer == nullptr || (!ticking_.empty() && Ticking(e.instance));
    }
    bool Ticking(const void* instance) const;
    bool PassOver(Entry& e);
    int64_t CatchUp(int64_t now);
    int64_t Pass(int64_t point);
    void Tick(Entry& e);
    void Resume(const void* instance);
    void Compact();
    // Asks the waker for the earliest due time, or for no wake at all.
    void Rearm();
    void ArmAt(int64_t due);
    static void Wake(void* self);

    std::vector<Entry> entries_;
    bool armed_ = false;
    int64_t armedDue_ = 0;
    int depth_ = 0;  // deliveries under way, nested inside a tick's loop
    bool removedInside_ = false;  // entries to compact once the deliveries end
    bool moved_ = false;  // timers changed inside a delivery, which re-arms at its end
    std::vector<const void*> ticking_;  // instances whose tick runs, innermost last
    bool pausedAny_ = false;  // an entry waits for its instance's tick to end
    std::optional<int64_t> tickDue_;  // of the tick whose handler runs
    std::unique_ptr<platform::TTickWaker> waker_;
};

// Timers bound to the calling thread's source; it goes with the last one.
void TimerBound();
void TimerUnbound();
