// The track bar as the common control. The model holds range and position;
// the control reports the user's moves through its parent's WM_HSCROLL.
//
// The peer keeps what it gave the control and sends only what changed. A
// move made by a tick reaches the control only while it can be seen, at
// most once a display frame (the thread's frame pass), without the
// control's own redrawing: of the thumb's old and new places, only what
// the parent shows is repainted. Any other move reaches it at once.
#include "toolkit/StdCtrls.h"
#include "toolkit/TickSource.h"
#include "toolkit/win32/PeerWindow.h"
#include "toolkit/win32/Once.h"
#include "toolkit/win32/Peers.h"
#include "toolkit/win32/TickFrames.h"

#include <commctrl.h>

namespace win32 {

namespace {

// Wider ranges get no automatic tick marks: they would be a solid band.
constexpr int kWidestTickedRange = 10000;

DWORD TickStyleFor(const TTrackBar& bar) {
    return bar.Max() - bar.Min() > kWidestTickedRange ? 0 : TBS_AUTOTICKS;
}

bool RegisterBarClasses() {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
}

HWND MakeTrackBarWindow(const TTrackBar& bar, TWindowHandle parent) {
    OnceValue<bool, RegisterBarClasses>();
    const DWORD style = WS_CHILD | WS_TABSTOP | TBS_HORZ | TickStyleFor(bar) | PlacedStyle(bar);
    return CreateWindowExA(0, TRACKBAR_CLASSA, "", style, bar.Left, bar.Top, bar.Width, bar.Height, ToHwnd(parent),
                           nullptr, ModuleInstance(), nullptr);
}

// What the control was last given.
struct TShown {
    int min = 0, max = 0, lineSize = 0, pageSize = 0, position = 0, frequency = 0;
    DWORD tickStyle = 0;
};

class TTrackBarPeer final : public TPeerWindow, private TFramedBar {
public:
    TTrackBarPeer(TTrackBar& bar, TWindowHandle parent)
        : TPeerWindow(bar, MakeTrackBarWindow(bar, parent)), bar_(bar) {
        shown_.tickStyle = TickStyleFor(bar);
        SyncAll();
    }

    void Sync() override {
        TMirroring mirroring(*this);
        const bool rangeChanged = SyncTickStyle() | SyncRange();
        if (rangeChanged || !TTickSource::Delivering()) ShowPositionNow();
        else if (bar_.Showing() && shown_.position != bar_.Position()) WaitForFrame();
        if (SyncPlacement()) Replaced();
    }

    bool SetParentWindow(TWindowHandle parent) override {
        Replaced();
        return TPeerWindow::SetParentWindow(parent);
    }

private:
    // The control starts from its own defaults: everything is sent once,
    // without redrawing, as a window just made is yet to be painted whole.
    void SyncAll() {
        TMirroring mirroring(*this);
        Send(TBM_SETTICFREQ, bar_.Frequency, 0);
        Send(TBM_SETRANGEMIN, FALSE, bar_.Min());
        Send(TBM_SETRANGEMAX, FALSE, bar_.Max());
        Send(TBM_SETLINESIZE, 0, bar_.LineSize);
        Send(TBM_SETPAGESIZE, 0, bar_.PageSize);
        Send(TBM_SETPOS, FALSE, bar_.Position());
        shown_ = {bar_.Min(), bar_.Max(), bar_.LineSize, bar_.PageSize, bar_.Position(), bar_.Frequency,
                  shown_.tickStyle};
    }

    // Every notification the control sends is a report of its position,
    // the closing TB_ENDTRACK included: the model takes each one.
    void Scrolled(int) override {
        shown_.position = static_cast<int>(Send(TBM_GETPOS, 0, 0));
        bar_.UserMoved(shown_.position);
    }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageA(Window(), message, wParam, lParam); }

    // Range before position, so the position is not cut to an old range.
    bool SyncRange() {
        const bool changed = SetWhereDifferent(shown_.min, TBM_SETRANGEMIN, bar_.Min()) |
                             SetWhereDifferent(shown_.max, TBM_SETRANGEMAX, bar_.Max());
        SetWhereDifferent(shown_.lineSize, TBM_SETLINESIZE, bar_.LineSize);
        SetWhereDifferent(shown_.pageSize, TBM_SETPAGESIZE, bar_.PageSize);
        return changed;
    }

    bool SetWhereDifferent(int& shown, UINT set, int value) {
        if (shown == value) return false;
        Send(set, TRUE, value);
        shown = value;
        return true;
    }

    bool SyncTickStyle() {
        const DWORD wanted = TickStyleFor(bar_);
        const bool styleChanged = wanted != shown_.tickStyle;
        if (styleChanged) {
            const LONG style = GetWindowLongA(Window(), GWL_STYLE);
            SetWindowLongA(Window(), GWL_STYLE, (style & ~TBS_AUTOTICKS) | wanted);
            shown_.tickStyle = wanted;
        }
        if (styleChanged || shown_.frequency != bar_.Frequency) {
            Send(TBM_SETTICFREQ, bar_.Frequency, 0);
            shown_.frequency = bar_.Frequency;
        }
        return styleChanged;
    }

    void ShowPosition() {
        if (shown_.position == bar_.Position()) return;
        shown_.position = bar_.Position();
        Send(TBM_SETPOS, TRUE, shown_.position);
    }

    // Any move but a tick's, shown at once; the frame pass has nothing left of it.
    void ShowPositionNow() {
        ShowPosition();
        LeaveFrame();
    }

    // The tick moves since the last frame: the control takes the position
    // as it stands, without its own redrawing, and what its parent shows of
    // the thumb's old and new places is repainted, if anything.
    void ShowTickMove() override {
        if (shown_.position == bar_.Position()) return;
        TMirroring mirroring(*this);
        RECT from, to, changed;
        Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&from));
        shown_.position = bar_.Position();
        Send(TBM_SETPOS, FALSE, shown_.position);
        Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&to));
        if (EqualRect(&from, &to)) return;
        UnionRect(&changed, &from, &to);
        if (IntersectRect(&changed, &changed, &VisibleStrip())) InvalidateRect(Window(), &changed, FALSE);
    }

    // The window was moved, resized or put under another parent.
    void Replaced() { stripKnown_ = false; }

    // What the parent's client area shows of the control, in its own
    // client points (the editor shows only the bar's top row); asked again
    // after the window was replaced.
    const RECT& VisibleStrip() {
        if (stripKnown_) return strip_;
        GetClientRect(Window(), &strip_);
        if (HWND parent = GetParent(Window())) {
            RECT shown;
            GetClientRect(parent, &shown);
            MapWindowPoints(parent, Window(), reinterpret_cast<POINT*>(&shown), 2);
            if (!IntersectRect(&strip_, &strip_, &shown)) strip_ = {};
        }
        stripKnown_ = true;
        return strip_;
    }

    TTrackBar& bar_;
    TShown shown_;
    RECT strip_ = {};
    bool stripKnown_ = false;
};

}  // namespace

std::unique_ptr<platform::TWindowPeer> MakeTrackBarPeer(TTrackBar& bar, TWindowHandle parent) {
    return std::make_unique<TTrackBarPeer>(bar, parent);
}

}  // namespace win32
