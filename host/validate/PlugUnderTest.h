// The module and its instances as a host meets them: the module loaded by
// path, each instance made through the export with a host object of its own,
// read as bytes at offsets and called through its 18-entry table by index,
// never through the module's own classes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/HostObject.h"
#include "host/drive/PlugInstance.h"

class TLoadedPlugModule {
public:
    // Throws TCommandError when the module cannot be loaded.
    explicit TLoadedPlugModule(const std::string& path);
    TLoadedPlugModule(const TLoadedPlugModule&) = delete;
    TLoadedPlugModule& operator=(const TLoadedPlugModule&) = delete;

    TCreatePlugInstance Create() const { return module_.CreatePlugInstance(); }
    HMODULE Handle() const { return module_.Handle(); }
    // Whether an address lies in the module's mapped image.
    bool Contains(const void* address) const;
    // How many times a module was loaded in this process so far.
    static long LoadsMade() { return loadsMade_; }

private:
    TPluginModule module_;
    uintptr_t base_ = 0;
    uintptr_t size_ = 0;
    static inline long loadsMade_ = 0;
};

class TPlugUnderTest {
public:
    // The host object names appWindow as the host's main window. The object
    // is null when CreatePlugInstance gave none.
    TPlugUnderTest(const TLoadedPlugModule& module, int32_t tag, HWND appWindow = nullptr);
    // Ends the instance if it still lives; the host object goes with this.
    ~TPlugUnderTest();
    TPlugUnderTest(const TPlugUnderTest&) = delete;
    TPlugUnderTest& operator=(const TPlugUnderTest&) = delete;

    int32_t Tag() const { return tag_; }
    THostObject& Host() { return *host_; }
    const std::vector<THostCall>& Calls() const { return host_->Calls(); }
    bool Live() const { return plug_.Address() != nullptr; }
    const void* Address() const { return plug_.Address(); }

    // Little-endian words of the object, and whether bytes 16 to 147 are zero.
    uint32_t Word(int offset) const { return plug_.Word(offset); }
    bool HostPartZero() const;
    const void* const* Table() const { return plug_.Table(); }
    HWND EditorWindow() const;

    // The table's entries, called by index, in the host's terms.
    void Destroy();
    int32_t HostCommand(int32_t command, int32_t index, int32_t value) {
        return plug_.HostCommand(command, index, value);
    }
    int32_t ShowEditorIn(HWND parent);
    void IdleTick() { plug_.IdleTick(); }
    void PersistState(IStream* stream, bool save) { plug_.PersistState(stream, save ? 1 : 0); }
    void QueryName(int32_t section, int32_t index, int32_t value, char* buffer) {
        plug_.QueryName(section, index, value, buffer);
    }
    int32_t HostEvent(int32_t event, int32_t value, int32_t flags) { return plug_.HostEvent(event, value, flags); }
    int32_t HandleParam(int32_t index, int32_t value, int32_t flags) { return plug_.HandleParam(index, value, flags); }
    void Entry7(int32_t a, int32_t b, int32_t c) { plug_.Entry7(a, b, c); }

private:
    int32_t tag_;
    std::unique_ptr<THostObject> host_;
    TRawPlug plug_;  // null once destroyed
};
