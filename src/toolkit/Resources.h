// The files the toolkit reads by name, layouts and pictures: a table the
// module hands it when it starts it, so the toolkit holds no data of its own.
#pragma once

#include <cstdint>
#include <span>

struct TEmbeddedResource {
    const char* Name;
    const uint8_t* Data;
    uint32_t Size;
};

using TResourceTable = std::span<const TEmbeddedResource>;

// The table the lookups below search: StartToolkit's, none once it ends.
void UseResourceTable(TResourceTable table);
// The resource of that name, or null.
const TEmbeddedResource* FindEmbeddedResource(const char* name);
