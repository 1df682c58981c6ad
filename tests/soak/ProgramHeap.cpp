/*
 * Replaces the global new and delete so that the program's C++ allocations come from one private
 * Windows heap, made on first use. Walking that heap then yields two figures: the distinct memory
 * allocations it lies in and the bytes it has committed. The walk runs under the heap's lock, and
 * its visitors write only to locals.
 */
#include "tests/soak/ProgramHeap.h"

#include <cstddef>
#include <new>

HANDLE ProgramHeap() {
    // Zero options and sizes give a growable heap with serialised access, which allocation from
    // several threads needs.
    static const HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

namespace {

void* Allocate(std::size_t size) noexcept { return HeapAlloc(ProgramHeap(), 0, size == 0 ? 1 : size); }
void Free(void* block) noexcept {
    if (block != nullptr) HeapFree(ProgramHeap(), 0, block);
}

// Walks the heap without allocating in it: the walk holds its lock.
template <typename Visit>
void WalkProgramHeap(Visit&& visit) {
    HANDLE heap = ProgramHeap();
    // HeapWalk starts at the first element when lpData is null.
    PROCESS_HEAP_ENTRY entry{};
    HeapLock(heap);
    while (HeapWalk(heap, &entry)) visit(entry);
    HeapUnlock(heap);
}

}  // namespace

std::set<const void*> ProgramHeapRegions() {
    constexpr int kMostRegions = 256;
    const void* bases[kMostRegions];
    int n = 0;
    WalkProgramHeap([&](const PROCESS_HEAP_ENTRY& entry) {
        MEMORY_BASIC_INFORMATION region;
        if (n == kMostRegions || VirtualQuery(entry.lpData, &region, sizeof region) != sizeof region) return;
        for (int i = 0; i < n; ++i)
            if (bases[i] == region.AllocationBase) return;
        bases[n++] = region.AllocationBase;
    });
    // The set allocates from this same heap, so it is built only after the walk has ended.
    return std::set<const void*>(bases, bases + n);
}

uint64_t ProgramHeapCommittedBytes() {
    uint64_t committed = 0;
    WalkProgramHeap([&](const PROCESS_HEAP_ENTRY& entry) {
        // Region shares a union with block data, so it is read only for region entries.
        if (entry.wFlags & PROCESS_HEAP_REGION) committed += entry.Region.dwCommittedSize;
    });
    return committed;
}

void* operator new(std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
