/*
 * Keeps the range and position of the two bars, and sets them from layout properties. Both hold
 * min <= position <= max whenever the range or position is set from code, and pass the result to
 * the native control through SyncPeer. The track bar also reports changes through OnChange; the
 * scroll bar has no such event and turns user actions into SetPosition calls.
 */
#include "toolkit/StdCtrls.h"

#include <algorithm>

namespace {

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// For properties with one supported value: any other stops the layout with an exception instead of
// being ignored.
void RequireIdent(const TPropValue& value, const char* expected) {
    if (value.Str() != expected) throw std::runtime_error(std::string("layout: only ") + expected + " is made");
}

}  // namespace

// A max below min is raised to min, so SetRange(20, 10) gives 20..20. With position 8, SetRange(0,
// 5) moves it to 5 and fires OnChange, after the peer is synced.
void TTrackBar::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    const int before = position_;
    position_ = Clamp(position_, min_, max_);
    SyncPeer();
    if (position_ != before) Changed();
}

// No SyncPeer here, since the native control already stands at this position.
void TTrackBar::UserMoved(int position) {
    position_ = position;
    Changed();
}

bool TTrackBar::SetProperty(std::string_view name, const TPropValue& value) {
    if (name == "Min") SetRange(value.Int(), max_);
    else if (name == "Max") SetRange(min_, value.Int());
    else if (name == "Position") SetPosition(value.Int());
    else if (name == "Frequency") Frequency = value.Int();
    else if (name == "LineSize") LineSize = value.Int();
    else if (name == "PageSize") PageSize = value.Int();
    else if (name == "Orientation") RequireIdent(value, "trHorizontal");
    else if (name == "OnChange") OnChange = LayoutEvent<TNotifyEvent>(value);
    else return TWinControl::SetProperty(name, value);
    return true;
}

void TScrollBar::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    position_ = Clamp(position_, min_, max_);
    SyncPeer();
}

void TScrollBar::SetPosition(int position) {
    position = Clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    SyncPeer();
}

// Steps past an end stop there through SetPosition: from 98 with LargeChange 5 and max 100,
// PageRight gives 100. Only Track and Position use trackPosition.
void TScrollBar::Scroll(TScrollCode code, int trackPosition) {
    switch (code) {
        case TScrollCode::LineLeft: SetPosition(position_ - SmallChange); break;
        case TScrollCode::LineRight: SetPosition(position_ + SmallChange); break;
        case TScrollCode::PageLeft: SetPosition(position_ - LargeChange); break;
        case TScrollCode::PageRight: SetPosition(position_ + LargeChange); break;
        case TScrollCode::Track:
        case TScrollCode::Position: SetPosition(trackPosition); break;
        case TScrollCode::Left: SetPosition(min_); break;
        case TScrollCode::Right: SetPosition(max_); break;
    }
}

bool TScrollBar::SetProperty(std::string_view name, const TPropValue& value) {
    if (name == "Min") SetRange(value.Int(), max_);
    else if (name == "Max") SetRange(min_, value.Int());
    else if (name == "Position") SetPosition(value.Int());
    else if (name == "PageSize") PageSize = value.Int();
    else if (name == "SmallChange") SmallChange = value.Int();
    else if (name == "LargeChange") LargeChange = value.Int();
    else if (name == "Kind") RequireIdent(value, "sbHorizontal");
    else if (name == "BiDiMode") RequireIdent(value, "bdLeftToRight");
    else return TWinControl::SetProperty(name, value);
    return true;
}
