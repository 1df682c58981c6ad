// The host's keys after the user touched the editor: its shortcuts, letters,
// function keys and accelerators still reach it, once each, while the bars
// keep the keys that move them; in a host whose loop runs the dialog
// manager, Tab leaves the editor for the host's next control.
#include "PlugInHost.h"

#include <string>
#include <vector>

#include "oracle/EditorLayout.h"

namespace plug_e2e {
namespace {

constexpr POINT kSquare = oracle::As<POINT>(oracle::ShapeSpot(oracle::TShape::Square));
constexpr WORD kAccelerated = VK_F5, kCommand = 105;

// What the host's window was handed, in order.
std::vector<std::string> heard;
WNDPROC hostProcedure = nullptr;

LRESULT CALLBACK ListeningHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) heard.push_back("key " + std::to_string(wParam));
    if (message == WM_CHAR) heard.push_back("char " + std::to_string(wParam));
    if (message == WM_COMMAND) heard.push_back("command " + std::to_string(LOWORD(wParam)));
    return CallWindowProcA(hostProcedure, window, message, wParam, lParam);
}

class HostKeys : public EditorInHost {
protected:
    void SetUp() override {
        EditorInHost::SetUp();
        heard.clear();
        hostProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListeningHost)));
        ACCEL accelerator = {FVIRTKEY, kAccelerated, kCommand};
        accelerators_ = CreateAcceleratorTableA(&accelerator, 1);
        ShowEditorIn(host_);
        scroll_ = ChildOfClass(Editor(), "ScrollBar");
        ASSERT_NE(scroll_, nullptr);
        SetFocus(host_);
        Loop();
    }

    void TearDown() override {
        DestroyAcceleratorTable(accelerators_);
        EditorInHost::TearDown();
    }

    // The host's message loop: its accelerators, then the dialog manager
    // when it has one, then the keys translated and dispatched.
    void Loop() const {
        for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
            if (TranslateAcceleratorA(host_, accelerators_, &msg)) continue;
            if (dialogLike_ && IsDialogMessageA(host_, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // A key pressed and let go, as the system queues it for the focus.
    void Press(WORD key) const {
        HWND focus = GetFocus();
        PostMessageA(focus, WM_KEYDOWN, key, 1);
        PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
        Loop();
    }

    void ClickTheRightArrow() const {
        RECT client;
        GetClientRect(scroll_, &client);
        PostPress(scroll_, {client.right - 3, client.bottom / 2});
        PostRelease(scroll_, {client.right - 3, client.bottom / 2});
        Loop();
    }

    int Speed() const { return GetScrollPos(scroll_, SB_CTL); }

    HACCEL accelerators_ = nullptr;
    HWND scroll_ = nullptr;
    bool dialogLike_ = false;
};

struct TKey {
    const char* what;
    WORD key;
    std::vector<std::string> heard;
};

const TKey kHostsKeys[] = {
    {"space", VK_SPACE, {"key 32", "char 32"}},
    {"a letter", 'A', {"key 65", "char 97"}},
    {"a function key", VK_F2, {"key 113"}},
    {"the host's accelerator", kAccelerated, {"command 105"}},
    {"tab", VK_TAB, {"key 9", "char 9"}},
};

TEST_F(HostKeys, AfterAClickOnTheSpeedArrowsTheHostsKeysStillReachIt) {
    ClickTheRightArrow();
    ASSERT_EQ(GetFocus(), scroll_) << "the clicked bar takes the focus";
    const int speed = Speed();
    for (const TKey& k : kHostsKeys) {
        heard.clear();
        Press(k.key);
        EXPECT_EQ(heard, k.heard) << k.what;
        EXPECT_EQ(Speed(), speed) << k.what;
    }
    heard.clear();
    Press(VK_RIGHT);
    EXPECT_EQ(Speed(), speed + 1) << "the arrows are the focused bar's";
    Press(VK_HOME);
    EXPECT_EQ(Speed(), 0);
    EXPECT_TRUE(heard.empty()) << heard.front();
}

TEST_F(HostKeys, AClickOnAPictureGivesTheFocusBackToTheHost) {
    ClickTheRightArrow();
    const int speed = Speed();
    MoveOver(Editor(), kSquare);
    PressAndRelease(Editor(), kSquare);
    EXPECT_EQ(GetFocus(), host_);
    heard.clear();
    Press(VK_RIGHT);
    Press(VK_SPACE);
    EXPECT_EQ(heard, (std::vector<std::string>{"key 39", "key 32", "char 32"}));
    EXPECT_EQ(Speed(), speed);
}

TEST_F(HostKeys, InADialogLikeHostTabLeavesTheEditorForTheHostsNextControl) {
    dialogLike_ = true;
    HWND buttons[2];
    for (int i = 0; i < 2; ++i)
        buttons[i] = CreateWindowExA(0, "BUTTON", "host", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 300, 10 + 40 * i, 80, 30,
                                     host_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(200 + i)), nullptr, nullptr);
    ClickTheRightArrow();
    ASSERT_EQ(GetFocus(), scroll_);
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), buttons[0]);
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), buttons[1]) << "and the host's own tab order goes on";
}

}  // namespace
}  // namespace plug_e2e
