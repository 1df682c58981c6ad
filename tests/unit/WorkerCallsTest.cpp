// Parameter calls from a host's audio or automation thread allocate nothing
// on that thread, whatever they do; a move of the bar is posted to the
// editor's thread. Every allocation of this test program is counted by the
// thread that makes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <thread>

#include "KestroPlug.h"
#include "lfo/TestPlug.h"
#include "sdk/Def.h"
#include "toolkit/headless/Headless.h"

namespace {

thread_local int allocations = 0;

void* Allocate(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// A host that hears the calls and keeps nothing, so that it allocates nothing.
intptr_t KESTRO_CALL Message(TKestroPlugHost*, int32_t, int32_t, int32_t, intptr_t) { return 0; }
int32_t KESTRO_CALL Heard(TKestroPlugHost*, int32_t, int32_t, int32_t) { return 0; }
int32_t KESTRO_CALL HintHeard(TKestroPlugHost*, int32_t, const char*) { return 0; }
const TKestroPlugHostTable kQuietHost = {Message, Heard, HintHeard, {}, Heard};

TEST(WorkerCallsTest, ParameterCallsOnAnotherThreadAllocateNothing) {
    headless::Reset();
    ModuleLoad();
    TKestroPlugHost host{&kQuietHost, 0, 0, 0};
    auto* plug = static_cast<TTestPlug*>(CreatePlugInstance(&host, 3));
    plug->HostCommand(CMD_ShowEditor, 0, static_cast<int32_t>(headless::CreateHostWindow()));
    const struct {
        const char* what;
        int32_t flags;
    } cases[] = {
        {"a stored value", PF_SetValue | PF_NoControllerOut},
        {"a controller value and a hint", PF_SetValue | PF_ShowHint},
        {"a value outside the bar's range", PF_SetValue | PF_FromFullRange},
        {"a read", PF_GetValue},
        {"a move of the bar", PF_SetValue | PF_SetControl},
    };
    for (const auto& c : cases) {
        int made = -1;
        std::thread([&] {
            allocations = 0;
            for (int32_t v = 0; v < 65500; v += 655) plug->HandleParam(0, v, c.flags);
            made = allocations;
        }).join();
        headless::ServePosted();
        EXPECT_EQ(made, 0) << c.what;
    }
    plug->DestroyInstance();
    ModuleUnload();
}

}  // namespace
