// The substitute host's side of the boundary: a host object whose table
// answers the plugin's calls and records every one of them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/PlugClass.h"

struct THostCall {
    enum class Kind { HostMessage, NotifyParamChanged, ShowHintText, NotifyControllerValue };
    Kind kind = Kind::HostMessage;
    int32_t tag = 0;
    int32_t message = 0;  // HostMessage only
    int32_t index = 0;
    int32_t value = 0;
    std::string text;  // ShowHintText only
    // One line a person can read, e.g. "NotifyControllerValue tag=7 index=0 value=500".
    std::string ToString() const;
    bool operator==(const THostCall&) const = default;
};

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

private:
    // Must stay first: the plugin reads the host object from its address.
    TKestroPlugHost host_;
    std::vector<THostCall> calls_;
    struct TEntryRecord {
        const char* EntryText;
        int32_t EntryFlags;
    } entryRecord_{};  // the TParamMenuEntry last handed out
    std::string entryText_;
    // ... the rest is the implementer's
};
