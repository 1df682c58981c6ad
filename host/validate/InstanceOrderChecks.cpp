// Several instances made and ended in an order from the seed. Each instance
// has a host object of its own, so where a call lands shows which instance
// made it: a new instance asks only its own host, a request on one reaches
// only its host, and a hint change (IdleTick with the real pointer moved
// between the controller bar and a control without a hint) reaches the host
// once, through a live instance, never through one that has ended.
#include <algorithm>

#include "host/drive/ChildWindows.h"
#include "host/drive/MessagePump.h"
#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"
#include "oracle/EditorLayout.h"
#include "sdk/Def.h"

namespace {

constexpr int kMostInstances = 7;
constexpr POINT kBanner = oracle::As<POINT>(oracle::OnBanner());  // the logo banner, which has no hint
constexpr POINT kAside = {1000, 740};  // on no window of the host
constexpr const char* kBarHint = oracle::kParamName;

// An instance and the parameter state the oracle predicts for it; the state moves on with each
// request and is never read back from the module.
struct TInstance {
    std::unique_ptr<TPlugUnderTest> plug;
    TParamState param;
};

class TInstanceOrderChecks final : public TCheckGroup {
public:
    explicit TInstanceOrderChecks(TGroupSetup& setup) : module_(setup.modulePath) {
        for (int slot = 0; slot < kMostInstances; ++slot) hosts_.push_back(windows_.Make(slot));
    }

    void Round(TRound& round) override {
        // Level 0 gives 2 instances, level 5 gives 4, and level 10 or more gives the full 7, one
        // for each host window.
        const int count = std::min(2 + round.level / 2, kMostInstances);
        instances_.clear();
        for (int i = 0; i < count; ++i) Make(round, i);
        std::vector<int> order;
        for (int i = 0; i < count; ++i) order.push_back(i);
        round.random.Shuffle(order);
        // Stays true while each instance ended was the newest one live at that moment. With three
        // instances, the order 2, 1, 0 keeps it true; 2, 0, 1 clears it at the second end, because
        // 1 was still live.
        bool newestFirst = true;
        for (int ended = 0; ended < count; ++ended) {
            // Probes and requests come before each end, so at least one instance is live for them
            // to pick, down to the last.
            ProbeHints(round, newestFirst);
            for (int i = 0; i < round.level; ++i) RequestOnOne(round);
            const int next = order[size_t(ended)];
            // Must be worked out before End, while the instance about to go still counts as live.
            newestFirst = newestFirst && next == NewestLive();
            End(round.report, next);
        }
        SetCursorPos(kAside.x, kAside.y);
        instances_.clear();
    }

private:
    // Ended instances keep their place in the list, so an index names the same instance, host
    // window and report name for the whole round; this picks out the indexes still live.
    std::vector<int> Live() const {
        std::vector<int> live;
        for (size_t i = 0; i < instances_.size(); ++i)
            if (instances_[i].plug->Live()) live.push_back(int(i));
        return live;
    }

    // Needs at least one live instance, as back() on an empty vector is undefined. List order is
    // creation order, so the last live index is the newest.
    int NewestLive() const { return Live().back(); }

    std::string Name(int i) const {
        return "instance " + std::to_string(i + 1) + " (tag " + std::to_string(instances_[size_t(i)].plug->Tag()) + ")";
    }

    // Every host's calls, each prefixed by whose host it is; and cleared.
    std::vector<std::pair<int, THostCall>> TakeCalls() {
        // Hosts of ended instances are read too, so a call arriving through one shows up. The
        // result is grouped by instance, not ordered by time across hosts.
        std::vector<std::pair<int, THostCall>> all;
        for (size_t i = 0; i < instances_.size(); ++i) {
            for (const THostCall& call : instances_[i].plug->Calls()) all.push_back({int(i), call});
            instances_[i].plug->Host().ClearCalls();
        }
        return all;
    }

    std::string Text(const std::vector<std::pair<int, THostCall>>& calls) const {
        if (calls.empty()) return "no calls";
        std::string text;
        for (const auto& [host, call] : calls)
            text += (text.empty() ? "" : ", ") + call.ToString() + " at the host of " + Name(host);
        return text;
    }

    void Make(TRound& round, int index) {
        int32_t tag = int32_t(round.random.Next());
        for (const TInstance& other : instances_)
            if (other.plug->Tag() == tag) ++tag;
        instances_.push_back({std::make_unique<TPlugUnderTest>(module_, tag, hosts_[size_t(index)]), {}});
        TPlugUnderTest& plug = *instances_.back().plug;
        if (!plug.Live()) throw std::runtime_error("CreatePlugInstance returned no instance");
        const std::string expected = MessageCall(tag, HM_QueryText, 0, 0).ToString() + " at the host of " + Name(index);
        // Taken before the editor is shown, so these are the calls of creation alone; those that
        // showing the editor causes are dropped below.
        round.report.Same("a new instance asks only its own host, once, for HM_QueryText", expected, Text(TakeCalls()));
        plug.ShowEditorIn(hosts_[size_t(index)]);
        DeliverQueued();
        TakeCalls();
    }

    // The pointer onto one live editor's bar, IdleTick on a live instance,
    // then onto a live editor's banner and IdleTick again: two changes.
    void ProbeHints(TRound& round, bool newestFirst) {
        const std::vector<int> live = Live();
        const POINT onBar = oracle::As<POINT>(oracle::OnControllerBar(round.random.Between(18, 198)));
        // The order matters: ending on the banner leaves no bar hint behind, so the bar is a
        // change again in the next probe.
        const std::vector<std::pair<POINT, std::string>> moves = {{onBar, kBarHint}, {kBanner, ""}};
        for (const auto& [client, hint] : moves) {
            // Picked separately, so the instance that ticks need not be the one under the pointer.
            const int over = round.random.Pick(live), ticker = round.random.Pick(live);
            const POINT screen = ScreenPointOf(instances_[size_t(over)].plug->EditorWindow(), client);
            SetCursorPos(screen.x, screen.y);
            DeliverQueued();
            // Calls made while the pointer's move was delivered are thrown away, leaving those of
            // IdleTick to be judged.
            TakeCalls();
            instances_[size_t(ticker)].plug->IdleTick();
            const auto calls = TakeCalls();
            const std::string context = " after IdleTick on " + Name(ticker) + " with the pointer over " + Name(over) +
                                        "'s editor at " + std::to_string(client.x) + "," + std::to_string(client.y);
            const bool once = calls.size() == 1 && calls[0].second.kind == THostCall::Kind::ShowHintText &&
                              calls[0].second.text == hint;
            round.report.Check("a hint change reaches a host once", once, [&] {
                return std::make_pair("one ShowHintText \"" + hint + "\"" + context, Text(calls));
            });
            // The checks below read the first call, which may not exist here.
            if (!once) continue;
            const int through = calls[0].first;
            const bool viaLive = instances_[size_t(through)].plug->Live() &&
                                 calls[0].second.tag == instances_[size_t(through)].plug->Tag();
            round.report.Check("a hint reaches the host only through a live instance, with its tag", viaLive,
                               [&] { return std::make_pair("a live instance's host and tag" + context, Text(calls)); });
            // Once an end has broken the newest-first order, which live instance carries the hint
            // is left unchecked.
            if (newestFirst)
                round.report.Check(
                    "with instances ended newest first, hints go through the newest live one", through == NewestLive(),
                    [&] { return std::make_pair("the host of " + Name(NewestLive()) + context, Text(calls)); });
        }
    }

    void RequestOnOne(TRound& round) {
        const int i = round.random.Pick(Live());
        TInstance& instance = instances_[size_t(i)];
        // The mask lets six bits vary, giving 64 combinations of flags, none at all among them.
        const int32_t value = round.random.Between(-70000, 140000), flags = int32_t(round.random.Next() & 0x837);
        const TParamOutcome expected = ExpectedHandleParam(instance.param, instance.plug->Tag(), value, flags);
        instance.plug->HandleParam(0, value, flags);
        // Carried forward even when the check below fails, so later requests are still judged
        // against the oracle's own sequence.
        instance.param = expected.state;
        std::vector<std::pair<int, THostCall>> wanted;
        for (const THostCall& call : expected.calls) wanted.push_back({i, call});
        // Gathers every instance's host, so a stray call at another one makes the texts differ.
        const std::string got = Text(TakeCalls());
        round.report.Check("HandleParam on one of several instances reaches only its own host", got == Text(wanted),
                           [&] {
                               return std::make_pair(Text(wanted) + " from HandleParam(0, " + std::to_string(value) +
                                                         ", " + FlagsText(flags) + ") on " + Name(i),
                                                     got);
                           });
    }

    void End(TCheckReport& report, int index) {
        // Read before the end, since the handle is needed afterwards to ask whether the window is
        // gone.
        const HWND editor = instances_[size_t(index)].plug->EditorWindow();
        instances_[size_t(index)].plug->Destroy();
        // Lets messages still queued run, so that a late call they cause is caught below.
        DeliverQueued();
        // Both texts carry the same ending, so they match exactly when no host was called.
        report.Same("DestroyInstance sends nothing to any host", "no calls from ending " + Name(index),
                    Text(TakeCalls()) + " from ending " + Name(index));
        report.Check("DestroyInstance takes the editor's window with it", !IsWindow(editor),
                     [] { return std::make_pair("no window", "the window still there"); });
    }

    TLoadedPlugModule module_;
    THostWindows windows_;
    std::vector<HWND> hosts_;
    // Declared last and so destroyed first, while the host windows and the loaded module that the
    // instances were made with still exist.
    std::vector<TInstance> instances_;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeInstanceOrderChecks(TGroupSetup& setup) {
    return std::make_unique<TInstanceOrderChecks>(setup);
}
