// The part every native window of ours shares: its procedure is replaced so
// that the window system's messages reach the peer, and it tells the model
// when the system destroys the window without being asked. Hosts may hook
// the window on top of us and unhook in any order: the peer is found by its
// window, never by whose procedure is first.
#pragma once

#include <windows.h>

#include "toolkit/Control.h"
#include "toolkit/win32/Win32.h"

namespace win32 {

class TPeerWindow : public platform::TWindowPeer {
public:
    TWindowHandle Handle() const final { return ToHandle(hwnd_); }
    bool SetParentWindow(TWindowHandle parent) override;
    void Invalidate(const TRect& area) final;

    // The peer behind one of our windows, or null. Asks the window system nothing.
    static TPeerWindow* FromWindow(HWND hwnd);
    TWinControl& Control() const { return control_; }
    // The parent passes on what the window reported with WM_HSCROLL; a
    // report caused by our own mirroring of the model is dropped.
    void ReportScroll(int code);

protected:
    // Takes over a window just made for Control at its bounds with its
    // PlacedStyle; throws when there is none.
    TPeerWindow(TWinControl& control, HWND hwnd);
    // Destroys the window, unless the system already has.
    ~TPeerWindow() override;

    HWND Window() const { return hwnd_; }
    // A message for the window. Returns true when handled, with Result set.
    // A message that reaches the model must be handled: the model may have
    // deleted this peer by the time the call returns.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void Scrolled(int code) { (void)code; }
    // Whether a key belongs to the window; every other key goes to the host.
    // A native bar keeps the keys that move it.
    virtual bool OwnsKey(WPARAM key) const;
    // Bounds, visibility and enabled state of the control, where they differ
    // from what the window was last given; true when the bounds changed.
    bool SyncPlacement();

    // Marks a stretch in which the peer changes the native window itself.
    class TMirroring {
    public:
        explicit TMirroring(TPeerWindow& peer) : peer_(peer) { peer_.mirroring_ = true; }
        ~TMirroring() { peer_.mirroring_ = false; }
        TMirroring(const TMirroring&) = delete;
        TMirroring& operator=(const TMirroring&) = delete;

    private:
        TPeerWindow& peer_;
    };

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) const;
    LRESULT WindowEnds(WPARAM wParam, LPARAM lParam);

    TWinControl& control_;
    HWND hwnd_;
    bool unicode_ = false;  // the window's own procedure takes wide messages
    WNDPROC previous_ = nullptr;
    bool mirroring_ = false;
    bool ending_ = false;  // our own DestroyWindow is under way
    // What the window holds of the control's placement: what it was made
    // with, then kept, as only the peer changes it.
    struct TPlacement {
        TRect bounds;
        bool enabled, shown;
    };
    TPlacement placed_;
};

// Hides a window of ours without waiting on another thread: the focus let
// go of, a parent of another thread left to erase it when that thread paints.
void Hide(HWND hwnd);

// The styles that make a control's window visible and enabled as the
// control is; each window is made with them at the control's bounds, so it
// needs no placing after it is made.
DWORD PlacedStyle(const TControl& control);

// SetParent; false when the system refuses the parent.
bool MoveUnder(HWND hwnd, HWND parent);

// Clears the mirrored layout a child window inherits from a right-to-left
// parent: our windows are placed in pixels, from the left.
void KeepLeftToRight(HWND hwnd);

}  // namespace win32
