/*
 * Finds a resource by exact, case-sensitive name in a table it only views; the first of duplicates
 * wins.
 */
#include "toolkit/Resources.h"

#include <cstring>

namespace {

TResourceTable resources;

}  // namespace

void UseResourceTable(TResourceTable table) { resources = table; }

const TEmbeddedResource* FindEmbeddedResource(const char* name) {
    for (const TEmbeddedResource& r : resources)
        if (std::strcmp(r.Name, name) == 0) return &r;
    return nullptr;
}
