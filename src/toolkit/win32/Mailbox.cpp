// A thread's mailbox: a message-only window of the thread, to which work is
// posted with its context in the message itself, so posting allocates
// nothing; the window's procedure runs it as a way into the module.
#include "toolkit/Guarded.h"
#include "toolkit/ModuleEntry.h"
#include "toolkit/Timer.h"
#include "toolkit/win32/Win32.h"

namespace win32 {

namespace {

constexpr const char* kMailboxClass = "KestroMailbox";
constexpr UINT kPosted = WM_APP + 3;

class TWindowMailbox final : public platform::TMailbox {
public:
    TWindowMailbox() {
        RegisterClassOnce(kMailboxClass, WindowProc);
        window_ = CreateWindowExA(0, kMailboxClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr);
        if (window_ == nullptr) throw EOutOfResources("no window for the thread's mailbox");
    }
    // What is still posted runs first: each piece holds something that only
    // its running lets go.
    ~TWindowMailbox() override {
        MSG message;
        while (PeekMessageA(&message, window_, kPosted, kPosted, PM_REMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE))
            Run(message.wParam, message.lParam);
        DestroyWindow(window_);
    }
    TWindowMailbox(const TWindowMailbox&) = delete;
    TWindowMailbox& operator=(const TWindowMailbox&) = delete;

    bool Post(platform::TPostedWork work, void* context) override {
        return PostMessageA(window_, kPosted, reinterpret_cast<WPARAM>(work), reinterpret_cast<LPARAM>(context)) != 0;
    }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != kPosted) return DefWindowProcA(hwnd, message, wParam, lParam);
        Run(wParam, lParam);
        return 0;
    }

    static void Run(WPARAM work, LPARAM context) {
        Guarded("posted work", [&] {
            const TModuleEntry entry;
            reinterpret_cast<platform::TPostedWork>(work)(reinterpret_cast<void*>(context));
        });
    }

    HWND window_ = nullptr;
};

}  // namespace

}  // namespace win32

namespace platform {

std::unique_ptr<TMailbox> CreateMailbox() { return std::make_unique<win32::TWindowMailbox>(); }

}  // namespace platform
