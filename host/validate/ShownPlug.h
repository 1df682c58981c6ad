// One instance with its editor shown in a host window of its own: the
// parameter as the host can observe it, through PF_GetValue and the
// controller bar's native window.
#pragma once

#include <windows.h>

#include <string>

#include "host/validate/ExpectedCalls.h"
#include "host/validate/HostWindows.h"
#include "host/validate/PlugUnderTest.h"

class TShownPlug {
public:
    TShownPlug(const std::string& modulePath, int32_t tag);

    TPlugUnderTest& Plug() { return plug_; }
    int32_t BarPosition() const;
    // Sets the stored value and the bar without a host call, and forgets
    // the calls so far.
    void SetState(const TParamState& state);
    TParamState Observe();
    // What a request just made left: its answer as given, its host calls,
    // then the stored value and the bar; the calls are forgotten.
    TParamOutcome Outcome(int32_t result);

private:
    TLoadedPlugModule module_;
    THostWindows windows_;
    TPlugUnderTest plug_;
    HWND bar_ = nullptr;
};
