// A host that ends an instance from inside a call the module makes to it:
// the one that called or another, at any call of a change's report, which
// the host made with HandleParam or the user with the controller bar.
#include <algorithm>

#include "lfo/TestPlug.h"
#include "oracle/ExpectedCalls.h"
#include "tests/soak/ExpectedCalls.h"
#include "tests/soak/SoakWorld.h"
#include "toolkit/headless/Headless.h"

void TSoakWorld::EndInsideACall() {
    TInstance& caller = AnyInstance();
    const TInstance& victim = AnyInstance();
    const bool userMove = random_.Chance(50) && caller.editorWindow != 0 && headless::IsWindowShown(caller.editorWindow);
    const int32_t to = random_.Between(oracle::kBarMin, oracle::kBarMax);
    TCalls expected;
    if (userMove) {
        expect::BarReport(expected, caller.host, caller.tag, to);
    } else {
        expected = {expect::ControllerValue(caller.host, caller.tag, to), expect::PercentHint(caller.host, caller.tag, to)};
    }
    endAtCall_ = 1 + random_.Below(static_cast<uint32_t>(expected.size()));
    const size_t ended = endAtCall_;
    endVictim_ = victim.serial;
    const bool endsCaller = victim.serial == caller.serial;
    Describe("tag=" + std::to_string(victim.tag) + " ended inside call " + std::to_string(endAtCall_) + " of " +
             (userMove ? "a user move to " : "HandleParam(SetValue|ShowHint) of ") + std::to_string(to) + " on tag=" +
             std::to_string(caller.tag));
    if (endsCaller) expected.resize(endAtCall_);
    if (!endsCaller) caller.value = to;
    if (!endsCaller && userMove) caller.bar = to;
    // The instance may go during the road: nothing of the model's record is used after it starts.
    const TRawPlug raw = caller.raw;
    TTrackBar& bar = *caller.Editor().ControllerBar;
    const std::vector<TWindowHandle> before = OurWindows();
    int32_t result = to;
    if (userMove) AsUserInput([&] { bar.UserMoved(to); });
    else result = raw.HandleParam(0, to, PF_SetValue | PF_ShowHint);
    if (endAtCall_ != 0) Fail("the host's end", "inside call " + std::to_string(endAtCall_), "never reached");
    ExpectCalls(expected, ended);
    if (result != to) Fail("HandleParam's result", std::to_string(to), std::to_string(result));
    NoteGoneWindows(before);
}

// Inside a host call, so nothing may be thrown: a problem waits for the step's check.
void TSoakWorld::EndArmedVictim() {
    endAtCall_ = 0;
    const auto at = std::find_if(live_.begin(), live_.end(), [&](const TInstance& i) { return i.serial == endVictim_; });
    const TInstance gone = *at;
    live_.erase(at);
    gone.raw.Destroy();
    if (gone.editorWindow != 0 && headless::IsWindowShown(gone.editorWindow) && endProblem_.empty())
        endProblem_ = "tag=" + std::to_string(gone.tag) + "'s editor still shown";
}
