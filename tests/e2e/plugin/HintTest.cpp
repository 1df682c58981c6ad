// Hints through the host's idle time: the control under the real pointer
// gives its hint, and each change reaches the host once.
#include "PlugInHost.h"

#include "oracle/EditorLayout.h"
#include "oracle/Ranges.h"

namespace plug_e2e {
namespace {

class EditorHints : public EditorInHost {
protected:
    void SetUp() override {
        EditorInHost::SetUp();
        ShowEditorIn(host_);
        hostObject_->ClearCalls();
    }
    void TearDown() override {
        SetCursorPos(1000, 700);  // off every later test's windows
        EditorInHost::TearDown();
    }

    // The hints the host is shown when it gives idle time with the pointer here.
    std::vector<std::string> HintsAt(POINT client) {
        POINT screen = client;
        ClientToScreen(Editor(), &screen);
        SetCursorPos(screen.x, screen.y);
        DeliverQueued();
        hostObject_->ClearCalls();
        plug_->IdleTick();
        std::vector<std::string> hints;
        for (const THostCall& call : Calls()) {
            EXPECT_EQ(call.kind, THostCall::Kind::ShowHintText) << call.ToString();
            EXPECT_EQ(call.tag, kTag);
            hints.push_back(call.text);
        }
        return hints;
    }
};

TEST_F(EditorHints, IdleTimeShowsTheHintOfTheControlUnderThePointer) {
    struct Case {
        const char* where;
        POINT at;
        std::vector<std::string> hints;
    };
    using namespace oracle;
    auto at = [](TSpot spot) { return As<POINT>(spot); };
    const Case cases[] = {
        {"the controller bar's visible row", at(OnControllerBar(98)), {kParamName}},
        {"elsewhere on that row", at(OnControllerBar(28)), {}},  // no change, nothing sent
        {"the logo banner", at(kEditor.banner.At(30, 30)), {""}},
        {"the banner again", at(OnBanner()), {}},
        {"the bar again", at(OnControllerBar(198)), {kParamName}},
        {"the speed scroll bar, which has no hint", at(OnSpeedBar()), {""}},
        {"the bare form", at(BareSpot()), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HintsAt(c.at), c.hints) << c.where;
}

}  // namespace
}  // namespace plug_e2e
