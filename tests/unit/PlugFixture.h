// A loaded module with a recording host, for tests that drive instances
// the way a host and a user would.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "KestroPlug.h"
#include "host/HostObject.h"
#include "lfo/SynthRes.h"
#include "lfo/TestPlug.h"
#include "sdk/Def.h"
#include "toolkit/Application.h"
#include "toolkit/headless/Headless.h"

// Expected host calls, written the way the host receives them.
inline THostCall ControllerOut(int32_t tag, int32_t value) {
    return {THostCall::Kind::NotifyControllerValue, tag, 0, 0, value, ""};
}
inline THostCall HintOut(int32_t tag, const std::string& text) {
    return {THostCall::Kind::ShowHintText, tag, 0, 0, 0, text};
}
inline THostCall ChangedOut(int32_t tag, int32_t value) {
    return {THostCall::Kind::NotifyParamChanged, tag, 0, 0, value, ""};
}
inline THostCall MessageOut(int32_t tag, int32_t message, int32_t index, int32_t value) {
    return {THostCall::Kind::HostMessage, tag, message, index, value, ""};
}

inline std::string Transcript(const std::vector<THostCall>& calls) {
    std::string s;
    for (const THostCall& c : calls) s += c.ToString() + "\n";
    return s;
}

#define EXPECT_CALLS(host, ...) \
    EXPECT_EQ(Transcript((host).Calls()), Transcript(std::vector<THostCall>{__VA_ARGS__}))

class PlugTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ModuleLoad();
    }

    void TearDown() override {
        for (TKestroPlug* p : live_) p->DestroyInstance();
        live_.clear();
        ModuleUnload();
        for (const std::string& line : headless::TakeDebugOutput()) ADD_FAILURE() << "debug output: " << line;
    }

    // Makes an instance through the export; it is destroyed at the end
    // unless the test destroys it first with Destroy.
    TTestPlug* Make(THostObject& host, int32_t tag) {
        auto* plug = static_cast<TTestPlug*>(CreatePlugInstance(host.Host(), tag));
        live_.push_back(plug);
        return plug;
    }

    void Destroy(TKestroPlug* plug) {
        Forget(plug);
        plug->DestroyInstance();
    }
    // The test ends this instance itself, in its own way.
    void Forget(TKestroPlug* plug) { std::erase(live_, plug); }

    THostObject host_;

private:
    std::vector<TKestroPlug*> live_;
};
