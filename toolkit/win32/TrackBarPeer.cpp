// The track bar as the common control. The model holds range and position;
// the control reports the user's moves through its parent's WM_HSCROLL.
#include "toolkit/StdCtrls.h"
#include "toolkit/win32/PeerWindow.h"
#include "toolkit/win32/Peers.h"

#include <commctrl.h>

namespace win32 {

namespace {

// Wider ranges get no automatic tick marks: they would be a solid band.
constexpr int kWidestTickedRange = 10000;

DWORD TickStyleFor(const TTrackBar& bar) {
    return bar.Max() - bar.Min() > kWidestTickedRange ? 0 : TBS_AUTOTICKS;
}

HWND MakeTrackBarWindow(const TTrackBar& bar, TWindowHandle parent) {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)registered;
    const DWORD style = WS_CHILD | WS_TABSTOP | TBS_HORZ | TickStyleFor(bar);
    return CreateWindowExA(0, TRACKBAR_CLASSA, "", style, bar.Left, bar.Top, bar.Width, bar.Height, ToHwnd(parent),
                           nullptr, ModuleInstance(), nullptr);
}

class TTrackBarPeer final : public TPeerWindow {
public:
    TTrackBarPeer(TTrackBar& bar, TWindowHandle parent)
        : TPeerWindow(bar, MakeTrackBarWindow(bar, parent)), bar_(bar) {
        Sync();
    }

    void Sync() override {
        TMirroring mirroring(*this);
        SyncTickStyle();
        // Range before position, so the position is not cut to an old range.
        SetWhereDifferent(TBM_GETRANGEMIN, TBM_SETRANGEMIN, bar_.Min());
        SetWhereDifferent(TBM_GETRANGEMAX, TBM_SETRANGEMAX, bar_.Max());
        SetWhereDifferent(TBM_GETLINESIZE, TBM_SETLINESIZE, bar_.LineSize);
        SetWhereDifferent(TBM_GETPAGESIZE, TBM_SETPAGESIZE, bar_.PageSize);
        if (Send(TBM_GETPOS, 0, 0) != bar_.Position()) Send(TBM_SETPOS, TRUE, bar_.Position());
        SyncPlacement();
    }

private:
    // Every notification the control sends is a report of its position,
    // the closing TB_ENDTRACK included: the model takes each one.
    void Scrolled(int) override { bar_.UserMoved(static_cast<int>(Send(TBM_GETPOS, 0, 0))); }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageA(Window(), message, wParam, lParam); }

    void SetWhereDifferent(UINT get, UINT set, int value) {
        if (Send(get, 0, 0) != value) Send(set, TRUE, value);
    }

    void SyncTickStyle() {
        const LONG style = GetWindowLongA(Window(), GWL_STYLE);
        const LONG wanted = (style & ~TBS_AUTOTICKS) | TickStyleFor(bar_);
        if (wanted != style) SetWindowLongA(Window(), GWL_STYLE, wanted);
        if (frequency_ != bar_.Frequency || wanted != style) {
            Send(TBM_SETTICFREQ, bar_.Frequency, 0);
            frequency_ = bar_.Frequency;
        }
    }

    TTrackBar& bar_;
    int frequency_ = 0;  // the control cannot be asked for it
};

}  // namespace

std::unique_ptr<platform::TWindowPeer> MakeTrackBarPeer(TTrackBar& bar, TWindowHandle parent) {
    return std::make_unique<TTrackBarPeer>(bar, parent);
}

}  // namespace win32
