#include "toolkit/Timer.h"

#include "toolkit/TickSource.h"

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) { TimerCreated(); }

TTimer::~TTimer() {
    if (enabled_) TTickSource::ForThread().Remove(this);
    TimerDestroyed();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (Loading()) return;
    if (enabled_) Start();
    else TTickSource::ForThread().Remove(this);
}

void TTimer::SetInterval(uint32_t milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    if (!enabled_ || Loading()) return;
    TTickSource::ForThread().Remove(this);
    Start();
}

// The time is taken before the thread's source may be made, so making its
// window does not push the first tick back.
void TTimer::Start() {
    if (interval_ == 0) return;
    const int64_t enabledAt = platform::NowMicros();
    TTickSource::ForThread().Add(this, enabledAt);
}

bool TTimer::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Enabled") SetEnabled(value.Bool());
    else if (name == "Interval") SetInterval(static_cast<uint32_t>(value.Int()));
    else if (name == "OnTimer") OnTimer = LayoutEvent<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value);
    return true;
}

void TTimer::Loaded() {
    TComponent::Loaded();
    if (enabled_) Start();
}
