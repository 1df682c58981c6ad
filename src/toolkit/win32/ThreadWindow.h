// A thread's one hidden window: the tick source's wakes and the work posted
// to the thread reach it there, each message carrying what to run and its
// context, so posting allocates nothing. Made for its first user on the
// thread and ended with its last, so a thread with no editor left has none.
#pragma once

#include <windows.h>

namespace win32 {

// What a message to the window runs, on the window's thread, as a way into the module.
using TWindowWork = void (*)(void* context);

// The kinds of message, each taken off the queue by its own user.
inline constexpr UINT kWakeMessage = WM_APP + 1;
inline constexpr UINT kPostedMessage = WM_APP + 3;

class TThreadWindow {
public:
    // [its thread] The calling thread's, made on first use, with one more
    // user. May throw EOutOfResources.
    static TThreadWindow& Enter();
    // [its thread] One user fewer; the last ends the window.
    void Leave();
    // [any thread] False when the window takes no more.
    bool Post(UINT kind, TWindowWork work, void* context);
    // [its thread] Runs every queued message of the kind now, in order.
    void RunQueued(UINT kind) {
        TakeQueued(kind, [kind](TWindowWork work, void* context) { Run(kind, work, context); });
    }
    // [its thread] Takes every queued message of the kind off the queue, in
    // order, handing each one's work and context to Take.
    template <class F>
    void TakeQueued(UINT kind, F&& take) {
        MSG message;
        while (PeekMessageA(&message, window_, kind, kind, PM_REMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE))
            take(reinterpret_cast<TWindowWork>(message.wParam), reinterpret_cast<void*>(message.lParam));
    }

private:
    TThreadWindow();
    ~TThreadWindow();
    TThreadWindow(const TThreadWindow&) = delete;
    TThreadWindow& operator=(const TThreadWindow&) = delete;
    static void Run(UINT kind, TWindowWork work, void* context);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    int users_ = 0;  // this thread's alone
};

}  // namespace win32
