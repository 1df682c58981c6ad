#include "host/validate/PlugUnderTest.h"

#include "host/RawPlug.h"
#include "sdk/Def.h"

TLoadedPlugModule::TLoadedPlugModule(const std::string& path) : module_(path) {
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(module_.CreatePlugInstance()), &handle_);
    base_ = reinterpret_cast<uintptr_t>(handle_);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(handle_);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base_ + dos->e_lfanew);
    size_ = nt->OptionalHeader.SizeOfImage;
    ++loadsMade_;
}

bool TLoadedPlugModule::Contains(const void* address) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    return at >= base_ && at - base_ < size_;
}

TPlugUnderTest::TPlugUnderTest(const TLoadedPlugModule& module, int32_t tag, HWND appWindow)
    : tag_(tag), host_(std::make_unique<THostObject>(TWindowHandle(WindowValue(appWindow)))) {
    object_ = module.Create()(host_->Host(), tag);
}

TPlugUnderTest::~TPlugUnderTest() {
    if (object_) Destroy();
}

uint32_t TPlugUnderTest::Word(int offset) const { return TRawPlug(object_).Word(offset); }

bool TPlugUnderTest::HostPartZero() const { return TRawPlug(object_).FirstNonZeroHostByte() < 0; }

const void* const* TPlugUnderTest::Table() const { return TRawPlug(object_).Table(); }

HWND TPlugUnderTest::EditorWindow() const { return reinterpret_cast<HWND>(uintptr_t(Word(12))); }

void TPlugUnderTest::Destroy() {
    object_->DestroyInstance();
    object_ = nullptr;
}

int32_t TPlugUnderTest::HostCommand(int32_t command, int32_t index, int32_t value) {
    return object_->HostCommand(command, index, value);
}

int32_t TPlugUnderTest::ShowEditorIn(HWND parent) { return HostCommand(CMD_ShowEditor, 0, WindowValue(parent)); }

void TPlugUnderTest::IdleTick() { object_->IdleTick(); }

void TPlugUnderTest::PersistState(IStream* stream, bool save) { object_->PersistState(stream, save ? 1 : 0); }

void TPlugUnderTest::QueryName(int32_t section, int32_t index, int32_t value, char* buffer) {
    object_->QueryName(section, index, value, buffer);
}

int32_t TPlugUnderTest::HostEvent(int32_t event, int32_t value, int32_t flags) {
    return object_->HostEvent(event, value, flags);
}

int32_t TPlugUnderTest::HandleParam(int32_t index, int32_t value, int32_t flags) {
    return object_->HandleParam(index, value, flags);
}

void TPlugUnderTest::Entry7(int32_t a, int32_t b, int32_t c) { object_->Entry7(a, b, c); }
