#include "toolkit/Timer.h"

#include "toolkit/TickSource.h"

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) {}

TTimer::~TTimer() {
    if (!bound_) return;
    if (enabled_) Stop();
    TimerUnbound();
}

void TTimer::BindToThisThread() {
    if (bound_) return;
    TimerBound();
    bound_ = true;
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (Loading()) return;
    if (enabled_) Start();
    else Stop();
}

void TTimer::SetInterval(uint32_t milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    if (!enabled_ || Loading()) return;
    Stop();
    Start();
}

// The time is taken before the thread's source may be made, so making its
// window does not push the first tick back.
void TTimer::Start() {
    const int64_t enabledAt = platform::NowMicros();
    BindToThisThread();
    if (interval_ != 0) TTickSource::ForThread().Add(this, enabledAt);
}

// Without a source (none could be made) the timer has nothing to leave.
void TTimer::Stop() {
    if (TTickSource* source = TTickSource::ForThreadIfAny()) source->Remove(this);
}

bool TTimer::SetProperty(std::string_view name, const TPropValue& value) {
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
