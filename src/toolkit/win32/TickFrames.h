// The moves that ticks make of the native bars of a thread are shown once a
// display frame, in one pass run from the tick wake, not by a timer of each
// bar's own.
#pragma once

namespace win32 {

// A native bar whose tick moves wait for the frame pass.
class TFramedBar {
public:
    static void FrameDue(TFramedBar& bar);  // the pass's call

protected:
    TFramedBar();
    ~TFramedBar();  // leaves the frame pass
    TFramedBar(const TFramedBar&) = delete;
    TFramedBar& operator=(const TFramedBar&) = delete;

    // A tick moved the bar: shown in this wake's frame pass if a frame has
    // passed since the last one showed a move, else in a later one.
    void WaitForFrame();
    // Shown otherwise: the pass has nothing of the bar to show.
    void LeaveFrame();
    // Shows the bar's latest tick move, if it still moves the thumb.
    virtual void ShowTickMove() = 0;

private:
    bool waiting_ = false;
};

// The frame pass of the calling thread, once a tick wake has delivered;
// with Now, whether or not a frame has passed (the ticks stop).
void RunFramePass();
void RunFramePassNow();

}  // namespace win32
