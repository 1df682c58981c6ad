// The scroll bar as the system's horizontal scroll bar control, always
// running from Min at the left to Max at the right.
#include "toolkit/StdCtrls.h"
#include "toolkit/win32/PeerWindow.h"
#include "toolkit/win32/Peers.h"

namespace win32 {

namespace {

HWND MakeScrollBarWindow(const TScrollBar& bar, TWindowHandle parent) {
    HWND hwnd = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_TABSTOP | SBS_HORZ | PlacedStyle(bar), bar.Left,
                                bar.Top, bar.Width, bar.Height, ToHwnd(parent), nullptr, ModuleInstance(), nullptr);
    if (hwnd != nullptr) KeepLeftToRight(hwnd);
    return hwnd;
}

struct TCodeMap {
    int Native;
    TScrollCode Code;
};
constexpr TCodeMap kCodes[] = {
    {SB_LINELEFT, TScrollCode::LineLeft},  {SB_LINERIGHT, TScrollCode::LineRight},
    {SB_PAGELEFT, TScrollCode::PageLeft},  {SB_PAGERIGHT, TScrollCode::PageRight},
    {SB_THUMBTRACK, TScrollCode::Track},   {SB_THUMBPOSITION, TScrollCode::Position},
    {SB_LEFT, TScrollCode::Left},          {SB_RIGHT, TScrollCode::Right},
};

class TScrollBarPeer final : public TPeerWindow {
public:
    TScrollBarPeer(TScrollBar& bar, TWindowHandle parent)
        : TPeerWindow(bar, MakeScrollBarWindow(bar, parent)), bar_(bar) {
        Sync();
    }

    // Only what differs from what the control was last given is sent; a
    // window just made is yet to be painted whole, and is not redrawn.
    void Sync() override {
        TMirroring mirroring(*this);
        const auto page = static_cast<UINT>(bar_.PageSize);
        if (!known_ || shown_.nMin != bar_.Min() || shown_.nMax != bar_.Max() || shown_.nPage != page ||
            shown_.nPos != bar_.Position()) {
            shown_ = {sizeof shown_, SIF_RANGE | SIF_PAGE | SIF_POS, bar_.Min(), bar_.Max(), page, bar_.Position(), 0};
            SetScrollInfo(Window(), SB_CTL, &shown_, known_);
            known_ = true;
        }
        SyncPlacement();
    }

private:
    // SB_ENDSCROLL only closes a gesture and moves nothing.
    void Scrolled(int native) override {
        for (const TCodeMap& entry : kCodes)
            if (entry.Native == native) return bar_.Scroll(entry.Code, Info(SIF_TRACKPOS).nTrackPos);
    }

    SCROLLINFO Info(UINT mask) const {
        SCROLLINFO info = {sizeof info, mask, 0, 0, 0, 0, 0};
        GetScrollInfo(Window(), SB_CTL, &info);
        return info;
    }

    TScrollBar& bar_;
    SCROLLINFO shown_ = {};
    bool known_ = false;  // the control holds its defaults until first given ours
};

}  // namespace

std::unique_ptr<platform::TWindowPeer> MakeScrollBarPeer(TScrollBar& bar, TWindowHandle parent) {
    return std::make_unique<TScrollBarPeer>(bar, parent);
}

}  // namespace win32
