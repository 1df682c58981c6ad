/*
 * Loads the module and reads its mapped size from its own headers, then makes instances through
 * its export and ends them. An instance needs the loaded module and a host object first, and the
 * module must outlive it. After Destroy the wrapper holds null, which is how Live and the
 * destructor know that nothing is left to end.
 */
#include "host/validate/PlugUnderTest.h"

#include "host/drive/PlugInstance.h"
#include "sdk/Def.h"

TLoadedPlugModule::TLoadedPlugModule(const std::string& path) : module_(path) {
    base_ = reinterpret_cast<uintptr_t>(module_.Handle());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base_);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base_ + dos->e_lfanew);
    size_ = nt->OptionalHeader.SizeOfImage;
    ++loadsMade_;
}

bool TLoadedPlugModule::Contains(const void* address) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    // The first test keeps the subtraction from wrapping round; the address just behind the image
    // no longer counts.
    return at >= base_ && at - base_ < size_;
}

// host_ is declared ahead of plug_, so the host object exists before the export receives it.
TPlugUnderTest::TPlugUnderTest(const TLoadedPlugModule& module, int32_t tag, HWND appWindow)
    : tag_(tag),
      host_(std::make_unique<THostObject>(TWindowHandle(WindowValue(appWindow)))),
      plug_(module.Create()(host_->Host(), tag)) {}

TPlugUnderTest::~TPlugUnderTest() {
    if (Live()) Destroy();
}

bool TPlugUnderTest::HostPartZero() const { return plug_.FirstNonZeroHostByte() < 0; }

HWND TPlugUnderTest::EditorWindow() const { return EditorWindowOf(plug_); }

void TPlugUnderTest::Destroy() {
    plug_.Destroy();
    // Without this the destructor would destroy the instance a second time.
    plug_ = TRawPlug(nullptr);
}

int32_t TPlugUnderTest::ShowEditorIn(HWND parent) { return HostCommand(CMD_ShowEditor, 0, WindowValue(parent)); }
