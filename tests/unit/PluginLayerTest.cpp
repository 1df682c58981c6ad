// The plugin layer: host link, hint forwarding and its handler chain, and
// the services it gives the plugin.
#include "PlugFixture.h"
#include "oracle/EditorLayout.h"

namespace {

using PluginLayerTest = PlugTest;

// The screen point of an editor's client point, with the editor in a host window at (0, 0).
constexpr TPoint kOnControllerBar = oracle::As<TPoint>(oracle::OnControllerBar(8));
constexpr TPoint kOnBareForm = oracle::As<TPoint>(oracle::BareSpot());  // between the shapes and the start button
constexpr TPoint kOnLogo = oracle::As<TPoint>(oracle::OnBanner());
constexpr TPoint kOutside{1000, 1000};

TTestPlug* Shown(TTestPlug* plug) {
    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(headless::CreateHostWindow()));
    return plug;
}

TEST_F(PluginLayerTest, CreationAsksForTheHostTextOnceAndSendsNothingElse) {
    host_.QueryText = "host says hi";
    TTestPlug* plug = Make(host_, 42);
    EXPECT_CALLS(host_, MessageOut(42, HM_QueryText, 0, 0));
    EXPECT_EQ(plug->HostText, "host says hi");
    EXPECT_EQ(plug->HostTag, 42);
    EXPECT_EQ(plug->Host, host_.Host());
}

TEST_F(PluginLayerTest, ANullHostTextIsEmpty) {
    host_.QueryText.reset();
    EXPECT_EQ(Make(host_, 1)->HostText, "");
}

TEST_F(PluginLayerTest, EachCreationAttachesTheApplicationToItsHostsWindow) {
    THostObject first(0x1234), second(0x5678);
    Make(first, 1);
    EXPECT_EQ(Application->Handle, 0x1234u);
    TTestPlug* b = Make(second, 2);
    EXPECT_EQ(Application->Handle, 0x5678u);
    Destroy(b);
    EXPECT_EQ(Application->Handle, 0x5678u) << "destroying leaves the handle";
}

TEST_F(PluginLayerTest, UnloadDetachesTheApplication) {
    THostObject host(0x1234);
    Destroy(Make(host, 1));
    VclPlugModuleUnload();
    EXPECT_EQ(Application->Handle, 0u);
}

TEST_F(PluginLayerTest, ForwardedHintIsTheLongPart) {
    TTestPlug* plug = Make(host_, 7);
    const struct {
        const char* hint;
        const char* sent;
    } cases[] = {{"short|long", "long"}, {"no bar", "no bar"}, {"a|b|c", "b|c"}, {"|", ""}};
    for (const auto& c : cases) {
        host_.ClearCalls();
        Application->SetHint(c.hint);
        EXPECT_CALLS(host_, HintOut(7, c.sent)) << c.hint;
    }
    (void)plug;
}

TEST_F(PluginLayerTest, IdleTickSendsTheHintOfTheControlUnderThePointerOnlyWhenItChanges) {
    TTestPlug* plug = Shown(Make(host_, 7));
    host_.ClearCalls();
    headless::SetCursorPos(kOnControllerBar);
    plug->IdleTick();
    plug->IdleTick();
    headless::SetCursorPos(kOnLogo);
    plug->IdleTick();
    headless::SetCursorPos(kOnControllerBar);
    plug->IdleTick();
    EXPECT_CALLS(host_, HintOut(7, "^b^aController"), HintOut(7, ""), HintOut(7, "^b^aController"));
}

TEST_F(PluginLayerTest, IdleTickSendsNothingOutsideTheEditorOrWhileTheMouseIsCaptured) {
    TTestPlug* plug = Shown(Make(host_, 7));
    plug->Editor()->Image2->Hint = "|the logo";  // so that a hint would go out from there
    host_.ClearCalls();
    headless::SetCursorPos(kOutside);
    plug->IdleTick();
    headless::SetCapture(plug->Editor()->ControllerBar->Handle());
    headless::SetCursorPos(kOnLogo);
    plug->IdleTick();
    EXPECT_CALLS(host_);
    headless::SetCapture(0);
    headless::SetCursorPos(kOnControllerBar);
    plug->IdleTick();
    EXPECT_CALLS(host_, HintOut(7, "^b^aController"));
}

TEST_F(PluginLayerTest, AControlWithoutHintSendsNothingWhileTheHintIsEmpty) {
    TTestPlug* plug = Shown(Make(host_, 7));
    host_.ClearCalls();
    headless::SetCursorPos(kOnBareForm);
    plug->IdleTick();
    headless::SetCursorPos(kOnLogo);
    plug->IdleTick();
    EXPECT_CALLS(host_);
}

TEST_F(PluginLayerTest, HintsGoThroughTheNewestInstanceAndStopWhenAllAreGone) {
    THostObject hostA, hostB;
    TTestPlug* a = Make(hostA, 1);
    TTestPlug* b = Make(hostB, 2);
    Application->SetHint("x|from A's editor");
    EXPECT_CALLS(hostB, MessageOut(2, HM_QueryText, 0, 0), HintOut(2, "from A's editor"));
    Destroy(b);
    Destroy(a);
    EXPECT_FALSE(Application->OnHint);
    hostA.ClearCalls();
    Application->SetHint("nobody hears this");
    EXPECT_CALLS(hostA);
}

TEST_F(PluginLayerTest, DestroyingAnOlderInstanceFirstKeepsHintsFlowingThroughLiveOnes) {
    THostObject hostA, hostB, hostC;
    TTestPlug* a = Make(hostA, 1);
    TTestPlug* b = Make(hostB, 2);
    TTestPlug* c = Make(hostC, 3);
    Destroy(b);  // from the middle of the chain
    Destroy(c);  // the newest: its saved handler must now be A's
    hostA.ClearCalls();
    Application->SetHint("|still here");
    EXPECT_CALLS(hostA, HintOut(1, "still here"));
    Destroy(a);
    EXPECT_FALSE(Application->OnHint);
}

TEST_F(PluginLayerTest, DestroyingTheOldestFirstLeavesTheNewestInstalled) {
    THostObject hostA, hostB;
    TTestPlug* a = Make(hostA, 1);
    Make(hostB, 2);
    Destroy(a);
    hostB.ClearCalls();
    Application->SetHint("|b");
    EXPECT_CALLS(hostB, HintOut(2, "b"));
}

TEST_F(PluginLayerTest, PercentHintTruncatesTowardZero) {
    TTestPlug* plug = Make(host_, 5);
    const struct {
        int32_t value, range;
        const char* text;
    } cases[] = {{0, 65501, "0%"}, {32750, 65501, "49%"}, {65500, 65501, "99%"}, {-1, 3, "-33%"},
                 {99, 100, "99%"}, {INT32_MAX, 1, "-100%"}};
    for (const auto& c : cases) {
        host_.ClearCalls();
        plug->ShowPercentHint(c.value, c.range);
        EXPECT_CALLS(host_, HintOut(5, c.text)) << c.value << "/" << c.range;
    }
}

TEST_F(PluginLayerTest, FillParamMenuReplacesTheTailWithTheHostsEntries) {
    TTestPlug* plug = Make(host_, 9);
    TMenuItem root(nullptr);
    for (const char* caption : {"keep 0", "keep 1", "old 2", "old 3", "old 4"}) {
        auto* item = new TMenuItem(&root);
        item->Caption = caption;
        root.Add(item);
    }
    host_.MenuEntries = {{"plain", 0}, {"disabled and checked", 3}, {std::nullopt, 2 | 4 | 0x100}};
    host_.ClearCalls();
    plug->FillParamMenu(&root, 0, 2, {});

    ASSERT_EQ(root.Count(), 5);
    EXPECT_EQ(root.ComponentCount(), 5) << "removed items are freed";
    EXPECT_EQ(root.Items(1)->Caption, "keep 1");
    const struct {
        const char* caption;
        bool checked, enabled;
    } expected[] = {{"plain", false, true}, {"disabled and checked", true, false}, {"", true, true}};
    for (int i = 0; i < 3; ++i) {
        const TMenuItem* item = root.Items(2 + i);
        EXPECT_EQ(item->Caption, expected[i].caption);
        EXPECT_EQ(item->Tag, i);
        EXPECT_EQ(item->Checked, expected[i].checked) << i;
        EXPECT_EQ(item->Enabled, expected[i].enabled) << i;
    }
    EXPECT_CALLS(host_, MessageOut(9, HM_ParamMenuEntry, 0, 0), MessageOut(9, HM_ParamMenuEntry, 0, 1),
                 MessageOut(9, HM_ParamMenuEntry, 0, 2), MessageOut(9, HM_ParamMenuEntry, 0, 3));

    host_.MenuEntries.clear();
    plug->FillParamMenu(&root, 0, 2, {});
    EXPECT_EQ(root.Count(), 2);
}

// Records the table calls the module makes, then does what the plugin does.
class TRecordingPlug : public TTestPlug {
public:
    using TTestPlug::TTestPlug;
    int32_t KESTRO_CALL HandleParam(int32_t Index, int32_t Value, int32_t Flags) override {
        calls.push_back({Index, Value, Flags});
        return TTestPlug::HandleParam(Index, Value, Flags);
    }
    struct Call {
        int32_t index, value, flags;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

TEST_F(PluginLayerTest, ApplyAllParamsReadsThenStoresEachParameterThroughTheTable) {
    auto* plug = new TRecordingPlug(3, host_.Host());
    plug->ParamValues[0] = 32750;
    host_.ClearCalls();
    plug->ApplyAllParams();
    EXPECT_EQ(plug->calls, (std::vector<TRecordingPlug::Call>{{0, 0, PF_GetValue}, {0, 32750, PF_SetValue | PF_SetControl}}));
    EXPECT_EQ(plug->Editor()->ControllerBar->Position(), 32750);
    EXPECT_CALLS(host_, ControllerOut(3, 32767));
    plug->DestroyInstance();
}

TEST_F(PluginLayerTest, HostEventAnswersZeroAndChangesNothing) {
    TTestPlug* plug = Make(host_, 3);
    host_.ClearCalls();
    for (int32_t event : {0, 1, -1, 0x7FFFFFFF}) EXPECT_EQ(plug->HostEvent(event, 5, 6), 0);
    EXPECT_CALLS(host_);
}

TEST_F(PluginLayerTest, DestroyWithoutEditorStillRestoresTheHintHandler) {
    TTestPlug* plug = Make(host_, 3);
    delete plug->EditorForm;
    plug->EditorForm = nullptr;
    Destroy(plug);
    EXPECT_FALSE(Application->OnHint);
}

}  // namespace
