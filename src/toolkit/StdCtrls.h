// The native track bar and scroll bar.
#pragma once

#include <algorithm>

#include "toolkit/Control.h"

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* Owner) : TWinControl(Owner) {}

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetRange(int min, int max);
    // Clamps into Min..Max; fires OnChange only when the position changes.
    // Inline: every tick of the oscillator comes this way.
    void SetPosition(int position) {
        position = std::max(min_, std::min(position, max_));
        if (position == position_) return;
        position_ = position;
        if (HandleAllocated()) SyncPeer();
        Changed();
    }
    // The native control reports a user move: taken as is, OnChange always fires.
    void UserMoved(int position);

    int Frequency = 1;
    int LineSize = 1;
    int PageSize = 2;
    TNotifyEvent OnChange;
    bool SetProperty(std::string_view name, const TPropValue& value) override;

private:
    void Changed() {
        if (!Loading() && OnChange) OnChange(this);
    }
    int min_ = 0, max_ = 10, position_ = 0;
};

// What the user did to a scroll bar.
enum class TScrollCode { LineLeft, LineRight, PageLeft, PageRight, Track, Position, Left, Right };

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* Owner) : TWinControl(Owner) {}

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetRange(int min, int max);
    void SetPosition(int position);
    // Moves the bar the way the user's action asks.
    void Scroll(TScrollCode code, int trackPosition);

    int PageSize = 0;
    int SmallChange = 1;
    int LargeChange = 1;
    bool SetProperty(std::string_view name, const TPropValue& value) override;

private:
    int min_ = 0, max_ = 100, position_ = 0;
};
