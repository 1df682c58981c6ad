// A host's second thread: parameter calls and ends made on it while the
// main thread, which serves the editors, waits. A move of the bar and an end
// reach the editor's thread when it next serves what was posted to it.
#include "lfo/TestPlug.h"
#include "oracle/ExpectedCalls.h"
#include "tests/soak/ExpectedCalls.h"
#include "tests/soak/SoakWorld.h"
#include "toolkit/headless/Headless.h"

namespace {

std::string Tagged(const std::string& what, int32_t tag) { return what + " on a worker, tag=" + std::to_string(tag); }

}  // namespace

void TSoakWorld::WorkerHandleParam() {
    TInstance& i = AnyInstance();
    static const std::vector<int32_t> kFlags = {PF_SetValue | PF_SetControl, PF_SetValue | PF_SetControl | PF_ShowHint,
                                  PF_SetValue | PF_ShowHint, PF_SetValue | PF_NoControllerOut | PF_SetControl,
                                  PF_GetValue | PF_SetControl, PF_FromFullRange | PF_SetValue | PF_SetControl};
    const int32_t flags = kFlags[random_.Below(static_cast<uint32_t>(kFlags.size()))];
    const int32_t value = random_.Between(-10, 65600);
    Describe(Tagged("HandleParam", i.tag) + " value=" + std::to_string(value) + " flags=" + std::to_string(flags));
    const oracle::TParamOutcome out = oracle::ExpectedHandleParam({i.value, i.bar}, i.tag, value, flags);
    const int32_t barBefore = i.bar;
    i.value = out.state.stored;
    i.bar = out.state.bar;
    int32_t result = 0;
    const TRawPlug raw = i.raw;
    worker_.Run([&] { result = raw.HandleParam(0, value, flags); });
    // Once the editor has its window, only its thread moves the bar.
    const int32_t barNow = i.Editor().ControllerBar->Position();
    if (i.Editor().HandleAllocated() && barNow != barBefore)
        Fail("the bar before the editor's thread serves a worker's move", std::to_string(barBefore), std::to_string(barNow));
    headless::ServePosted();
    ExpectCalls(expect::To(i.host, out.calls));
    if (result != out.result) Fail("HandleParam's result on a worker", std::to_string(out.result), std::to_string(result));
}

void TSoakWorld::WorkerDestroyInstance() { EndAnyInstance(true); }
