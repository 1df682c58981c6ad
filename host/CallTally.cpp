/*
 * Counts host calls in a list of kinds and a map of messages, and words the totals as one line of
 * text.
 */
#include "host/CallTally.h"

#include <algorithm>

void TCallTally::Count(const THostCall& call) {
    // A new kind goes to the end, so the list's order records which came first.
    auto found = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& k) { return k.first == call.kind; });
    if (found == kinds_.end())
        kinds_.push_back({call.kind, 1});
    else
        ++found->second;
    if (call.kind == THostCall::Kind::HostMessage) ++messages_[call.message];
}

int64_t TCallTally::Of(THostCall::Kind kind) const {
    auto found = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& k) { return k.first == kind; });
    // A kind that never came counts as 0.
    return found == kinds_.end() ? 0 : found->second;
}

std::string TCallTally::ToString() const {
    auto kinds = kinds_;
    // The sort works on a copy and is stable: counts of 3, 5 and 3 come out as 5, then the two 3s
    // as first seen.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [kind, count] : kinds) {
        if (!text.empty()) text += ", ";
        text += std::to_string(count) + " " + HostCallKindName(kind);
        if (kind != THostCall::Kind::HostMessage) continue;
        std::string each;
        // The map yields messages by rising number, not by count.
        for (const auto& [message, n] : messages_) {
            const char* name = HostMessageName(message);
            each += (each.empty() ? "" : ", ") + std::to_string(n) + " " +
                    (name ? name : "message " + std::to_string(message));
        }
        text += " (" + each + ")";
    }
    return text.empty() ? "none" : text;
}
