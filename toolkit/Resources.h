// Files embedded into the module at build time (layouts and pictures).
#pragma once

#include <cstdint>

struct TEmbeddedResource {
    const char* Name;
    const uint8_t* Data;
    uint32_t Size;
};

// The resource of that name, or null.
const TEmbeddedResource* FindEmbeddedResource(const char* name);
