// The track bar as the common control. The model holds range and position;
// the control reports the user's moves through its parent's WM_HSCROLL.
//
// The peer keeps what it gave the control and sends only what changed. A
// move made by a tick reaches the control only when it can be seen and its
// thumb would land on another pixel, and at most once a display frame; any
// other move reaches it at once.
#include "toolkit/StdCtrls.h"
#include "toolkit/TickSource.h"
#include "toolkit/win32/PeerWindow.h"
#include "toolkit/win32/Peers.h"

#include <commctrl.h>

namespace win32 {

namespace {

// Wider ranges get no automatic tick marks: they would be a solid band.
constexpr int kWidestTickedRange = 10000;
// Ours among the control's own timers.
constexpr UINT_PTR kFrameTimer = 0x4B50;

DWORD TickStyleFor(const TTrackBar& bar) {
    return bar.Max() - bar.Min() > kWidestTickedRange ? 0 : TBS_AUTOTICKS;
}

HWND MakeTrackBarWindow(const TTrackBar& bar, TWindowHandle parent) {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)registered;
    const DWORD style = WS_CHILD | WS_TABSTOP | TBS_HORZ | TickStyleFor(bar) | PlacedStyle(bar);
    return CreateWindowExA(0, TRACKBAR_CLASSA, "", style, bar.Left, bar.Top, bar.Width, bar.Height, ToHwnd(parent),
                           nullptr, ModuleInstance(), nullptr);
}

// Milliseconds of one frame of the display, asked once.
UINT FrameMilliseconds() {
    static const UINT frame = [] {
        HDC screen = GetDC(nullptr);
        const int hz = GetDeviceCaps(screen, VREFRESH);
        ReleaseDC(nullptr, screen);
        return static_cast<UINT>(1000 / (hz > 1 ? hz : 60));
    }();
    return frame;
}

// What the control was last given.
struct TShown {
    int min = 0, max = 0, lineSize = 0, pageSize = 0, position = 0, frequency = 0;
    DWORD tickStyle = 0;
};

class TTrackBarPeer final : public TPeerWindow {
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
        else SyncTickMove();
        if (SyncPlacement()) channelWidth_ = 0;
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

    bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
        if (message != WM_TIMER || wParam != kFrameTimer) return false;
        FrameDue();
        return true;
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

    // Any move but a tick's, shown at once; no frame is left to run after it.
    void ShowPositionNow() {
        ShowPosition();
        StopFrames();
    }

    void StopFrames() {
        if (!framing_) return;
        KillTimer(Window(), kFrameTimer);
        framing_ = false;
    }

    // A tick's move: shown now if it moves the thumb and no frame is under
    // way, else left to the frame's end.
    void SyncTickMove() {
        if (framing_ || !ThumbWouldMove()) return;
        ShowPosition();
        framing_ = SetTimer(Window(), kFrameTimer, FrameMilliseconds(), nullptr) != 0;
    }

    // The frames go on while the ticks keep moving the thumb.
    void FrameDue() {
        if (ThumbWouldMove()) {
            TMirroring mirroring(*this);
            ShowPosition();
            return;
        }
        StopFrames();
    }

    bool ThumbWouldMove() {
        if (shown_.position == bar_.Position() || !bar_.Showing()) return false;
        return ThumbPixel(shown_.position) != ThumbPixel(bar_.Position());
    }

    // Pixels along the channel from its left end; the channel is asked
    // again after the window moved or was resized.
    int ThumbPixel(int position) {
        if (channelWidth_ == 0) {
            RECT channel = {};
            Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
            channelWidth_ = channel.right - channel.left > 0 ? channel.right - channel.left : 1;
        }
        const int64_t span = int64_t{bar_.Max()} - bar_.Min();
        if (span <= 0) return 0;
        return static_cast<int>((int64_t{position} - bar_.Min()) * channelWidth_ / span);
    }

    TTrackBar& bar_;
    TShown shown_;
    int channelWidth_ = 0;  // 0: to be asked
    bool framing_ = false;  // the frame timer runs
};

}  // namespace

std::unique_ptr<platform::TWindowPeer> MakeTrackBarPeer(TTrackBar& bar, TWindowHandle parent) {
    return std::make_unique<TTrackBarPeer>(bar, parent);
}

}  // namespace win32
