// A module file's version resource, as Windows shows it in the file's
// properties: the fixed file and product versions and the text fields.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TVersionResource {
    std::string fileVersion;     // "1.2.3.4"
    std::string productVersion;
    // Name and text of each field the resource has, in a fixed order.
    std::vector<std::pair<std::string, std::string>> texts;
};

// Nothing when the file has no version resource.
std::optional<TVersionResource> ReadVersionResource(const std::string& path);
