// One call the plugin made to the host, as the host records it; plain
// data, so that what the host side expects can be written in it anywhere.
#pragma once

#include <cstdint>
#include <string>

struct THostCall {
    enum class Kind {
        HostMessage,
        NotifyParamChanged,
        ShowHintText,
        NotifyControllerValue,
        UnexpectedEntry,  // an entry from 3 to 18, which have no agreed arguments
    };
    Kind kind = Kind::HostMessage;
    int32_t tag = 0;
    int32_t message = 0;  // HostMessage only
    int32_t index = 0;
    int32_t value = 0;
    std::string text;  // ShowHintText only
    int32_t entry = 0;      // UnexpectedEntry only: the host table entry
    bool nullText = false;  // ShowHintText with a null pointer (text is then empty)
    // One line a person can read, e.g. "NotifyControllerValue tag=7 index=0 value=500".
    std::string ToString() const;
    bool operator==(const THostCall&) const = default;
};
