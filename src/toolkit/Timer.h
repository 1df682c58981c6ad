// Message timers, all served by one tick source per thread.
#pragma once

#include <stdexcept>

#include "toolkit/Component.h"

class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    // Acts only on a change; enabling starts the ticking anew, the first tick
    // one interval later. Throws EOutOfResources when no tick source can be
    // had; the timer then counts as enabled but does not tick.
    void SetEnabled(bool enabled);
    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t milliseconds);
    TNotifyEvent OnTimer;

    bool SetProperty(std::string_view name, const TPropValue& value) override;
    void Loaded() override;

    // The timer ticks on the thread it is bound to: the one that first
    // starts it or makes its form's window, which is the one that serves
    // that window's messages. It stays there; it must end there too.
    void BindToThisThread();

private:
    void Start();
    void Stop();  // never throws
    bool enabled_ = false;  // a timer ticks only once it is enabled
    bool bound_ = false;
    uint32_t interval_ = 1000;
};
