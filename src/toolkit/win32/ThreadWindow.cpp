/*
 * Carries work to a thread through the queue of a message-only window. Enter and Leave count users
 * on the owning thread. Post packs function and context into the message's two parameters, and
 * WindowProc unpacks them for Run, which calls the work under Guarded.
 */
#include "toolkit/win32/ThreadWindow.h"

#include "toolkit/Guarded.h"
#include "toolkit/ModuleEntry.h"
#include "toolkit/ThreadRecord.h"
#include "toolkit/Timer.h"
#include "toolkit/win32/Win32.h"

namespace win32 {

namespace {

constexpr const char* kThreadWindowClass = "KestroThreadWindow";

}  // namespace

TThreadWindow::TThreadWindow() {
    // Registration returns no result; if it failed, the creation below yields null and throws.
    RegisterClassOnce(kThreadWindowClass, WindowProc);
    window_ = CreateWindowExA(0, kThreadWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr);
    if (window_ == nullptr) throw EOutOfResources("no hidden window for the thread");
}

TThreadWindow::~TThreadWindow() { DestroyWindow(window_); }

TThreadWindow& TThreadWindow::Enter() {
    TThreadRecord& thread = ThisThread();
    if (thread.window == nullptr) {
        try {
            thread.window = new TThreadWindow();
        } catch (...) {
            TidyThisThread();
            throw;
        }
    }
    auto* window = static_cast<TThreadWindow*>(thread.window);
    // Counted only once the window exists, so an Enter that threw needs no Leave.
    ++window->users_;
    return *window;
}

void TThreadWindow::Leave() {
    if (--users_ > 0) return;
    // Cleared before the delete, so the record never points at a destroyed window; a later Enter
    // makes a new one.
    ThisThread().window = nullptr;
    delete this;
    TidyThisThread();
}

bool TThreadWindow::Post(UINT kind, TWindowWork work, void* context) {
    return PostMessageA(window_, kind, reinterpret_cast<WPARAM>(work), reinterpret_cast<LPARAM>(context)) != 0;
}

// The work may end the window's last user, and the window with it: nothing
// of the window is used after it.
void TThreadWindow::Run(UINT kind, TWindowWork work, void* context) {
    Guarded(kind == kWakeMessage ? "a tick source's wake" : "posted work", [&] {
        const TModuleEntry entry;
        work(context);
    });
}

// Static and free of window_, since creation already sends messages here before window_ is
// assigned.
LRESULT CALLBACK TThreadWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kWakeMessage && message != kPostedMessage) return DefWindowProcA(hwnd, message, wParam, lParam);
    Run(message, reinterpret_cast<TWindowWork>(wParam), reinterpret_cast<void*>(lParam));
    return 0;
}

}  // namespace win32
