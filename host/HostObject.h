// The substitute host's side of the boundary: a host object whose table
// answers the plugin's calls and records every one of them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "oracle/HostCall.h"
#include "sdk/PlugClass.h"

// "NotifyControllerValue" and so on; "HM_QueryText" and so on, or null for
// a message the host does not know.
const char* HostCallKindName(THostCall::Kind kind);
const char* HostMessageName(int32_t message);

class THostObject {
public:
    explicit THostObject(TWindowHandle appWindow = 0);
    THostObject(const THostObject&) = delete;
    THostObject& operator=(const THostObject&) = delete;

    // The address handed to CreatePlugInstance.
    TKestroPlugHost* Host() { return &host_; }

    // Answer to HM_QueryText; none answers 0.
    std::optional<std::string> QueryText = std::string("kestro-host");
    // Answers to HM_ParamMenuEntry, by entry number; a missing caption is a null text.
    struct TMenuEntry {
        std::optional<std::string> caption;
        int32_t flags = 0;
    };
    std::vector<TMenuEntry> MenuEntries;

    const std::vector<THostCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Sees every call as it comes (a log, a live display).
    std::function<void(const THostCall&)> OnCall;

    // A call of entries 3 to 18 is recorded, then the process ends with this code.
    static constexpr int UnexpectedEntryExitCode = 70;

private:
    // The plugin reads the host object from this address; the table's entries
    // find this object from it by the member's offset.
    TKestroPlugHost host_;
    std::vector<THostCall> calls_;
    struct TEntryRecord {
        const char* EntryText;
        int32_t EntryFlags;
    } entryRecord_{};  // the TParamMenuEntry last handed out
    std::string entryText_;
    std::string queryText_;  // the text last answered to HM_QueryText

    struct TEntries;
    static const TKestroPlugHostTable& Table();
    static THostObject& FromHost(TKestroPlugHost* host);
    void Record(const THostCall& call);
    intptr_t OnHostMessage(int32_t tag, int32_t message, int32_t index, intptr_t value);
    intptr_t MenuEntry(intptr_t number);
};
