#include "pluglayer/VclPlug.h"

#include <charconv>

#include "sdk/Def.h"
#include "toolkit/Application.h"
#include "toolkit/Guarded.h"
#include "toolkit/Lock.h"
#include "toolkit/ModuleEntry.h"
#include "toolkit/Timer.h"

namespace {

// The instance whose ForwardHint a handler is, or null for any other handler.
TVclKestroPlug* HintHandlerOwner(const TNotifyEvent& handler) {
    auto* plug = static_cast<TVclKestroPlug*>(handler.Object());
    if (!handler || handler != TNotifyEvent::Bind<&TVclKestroPlug::ForwardHint>(plug)) return nullptr;
    return plug;
}

}  // namespace

// Every table entry runs its body through here: one more level of the
// module on this thread, nothing thrown across, its contract checked in a
// debug build, and nothing done once the instance is ending, which the
// module's own frames may still reach; WhenEnded is the answer then.
template <typename R, typename F>
R TVclKestroPlug::Trampoline(TEntry Entry, R WhenEnded, F&& Body) noexcept {
    const TEntryContract& contract = ContractOf(Entry);
    return Guarded(contract.name, WhenEnded, [&]() -> R {
        const TModuleEntry entry;
#ifndef NDEBUG
        CheckContract(contract);
#endif
        return Live() ? Body() : WhenEnded;
    });
}

template <typename F>
void TVclKestroPlug::Trampoline(TEntry Entry, F&& Body) noexcept {
    Trampoline(Entry, 0, [&] {
        Body();
        return 0;
    });
}

#ifndef NDEBUG
// A broken contract is the host's mistake: a debug build reports it, and the
// call goes on as in a release build.
void TVclKestroPlug::CheckContract(const TEntryContract& Contract) const {
    if (!Live()) DebugReport(Contract.name, "called on an ended instance");
    if (Contract.thread == TEntryThread::Ui && !OnEditorsThread())
        DebugReport(Contract.name, "called on a thread other than the one that serves the editor");
}
#endif

TVclKestroPlug::TVclKestroPlug(int32_t Tag, TKestroPlugHost* AHost) {
    HostTag = Tag;
    Host = AHost;
    {
        const THold hold(ModuleLock);
        Application->Handle = Host->AppWindow;
        SavedOnHint = Application->OnHint;
        Application->OnHint = MyHintHandler();
    }
    const auto* text = reinterpret_cast<const char*>(HostMessage(HM_QueryText, 0, 0));
    HostText = text != nullptr ? text : "";
}

TNotifyEvent TVclKestroPlug::MyHintHandler() { return TNotifyEvent::Bind<&TVclKestroPlug::ForwardHint>(this); }

// The editor's windows and timers can go only on the thread they live on:
// from any other thread the end is posted there, and runs when that thread
// next serves its messages. The instance counts as ended for the host from
// here, whichever thread ends it and however long that thread takes.
void KESTRO_CALL TVclKestroPlug::DestroyInstance() {
    Trampoline(TEntry::DestroyInstance, [&] {
        {
            const THold hold(ModuleLock);
            life_ = TLife::Ending;
            LeaveHintChain();
        }
        if (!OnEditorsThread() && home_->Post(&TVclKestroPlug::EndPosted, this)) return;
        End();
    });
}

void TVclKestroPlug::EndPosted(void* Self) { static_cast<TVclKestroPlug*>(Self)->End(); }

// The module's frames above this call may still use the instance and its
// editor (a tick or a click that reached the host), so those are freed
// when the thread leaves the module; meanwhile they run on with every host
// call unheard and every table entry answering at once.
void TVclKestroPlug::End() {
    if (EditorForm != nullptr) EditorForm->Hide();
    WhenOutOfModule([this] {
        FreeEditor();
        Release();
    });
}

// Work still posted to the editor's thread runs as the home goes, each
// piece letting go of its hold. A home whose thread took no more posts (it
// has ended) is left as it is: only its thread could end it.
void TVclKestroPlug::FreeEditor() {
    Guarded("DestroyInstance", [&] {
        delete EditorForm;
        EditorForm = nullptr;
    });
    life_ = TLife::Freed;
    if (home_ != nullptr && home_->IsThisThread()) home_->Leave();
    home_ = nullptr;
}

bool TVclKestroPlug::HoldIfLive() {
    if (!Live()) return false;
    ++holds_;
    return true;
}

void TVclKestroPlug::Release() {
    bool last = false;
    {
        const THold hold(ModuleLock);
        last = --holds_ == 0;
    }
    if (last) TKestroPlug::DestroyInstance();
}

bool TVclKestroPlug::Post(platform::TPostedWork Work) {
    {
        const THold hold(ModuleLock);
        if (!HoldIfLive()) return false;
    }
    if (home_ != nullptr && home_->Post(Work, this)) return true;
    Release();
    return false;
}

void TVclKestroPlug::EditorWindowMade() {
    if (home_ != nullptr) return;
    try {
        home_ = &THome::Enter();
    } catch (const EOutOfResources&) {
        // Without a mailbox an end from another thread runs where it is made.
    }
}

// Each instance saved the handler it replaced, so the saved handlers form a
// chain from Application.OnHint down. Taking this instance out of it keeps
// every handler pointing at a live instance, whatever the order of ends.
// Under the module lock.
void TVclKestroPlug::LeaveHintChain() {
    const TNotifyEvent mine = MyHintHandler();
    if (Application->OnHint == mine) {
        Application->OnHint = SavedOnHint;
        return;
    }
    for (TVclKestroPlug* p = HintHandlerOwner(Application->OnHint); p != nullptr; p = HintHandlerOwner(p->SavedOnHint)) {
        if (p->SavedOnHint == mine) {
            p->SavedOnHint = SavedOnHint;
            return;
        }
    }
}

int32_t KESTRO_CALL TVclKestroPlug::HostCommand(int32_t Command, int32_t Index, int32_t Value) {
    return Trampoline(TEntry::HostCommand, 0, [&] { return DoHostCommand(Command, Index, Value); });
}

// The hint goes out through the newest instance, which may live on another
// thread and be ended there meanwhile: it is held while its handler runs.
// The host may end any instance inside it.
void KESTRO_CALL TVclKestroPlug::IdleTick() {
    Trampoline(TEntry::IdleTick, [&] {
        if (GetCaptureControl() != nullptr) return;
        TControl* c = FindDragTarget(platform::GetCursorPos(), true);
        if (c == nullptr) return;
        TNotifyEvent handler;
        TVclKestroPlug* owner = nullptr;
        {
            const THold hold(ModuleLock);
            if (!Application->ChangeHint(c->Hint)) return;
            handler = Application->OnHint;
            owner = HintHandlerOwner(handler);
            if (owner != nullptr && !owner->HoldIfLive()) return;
        }
        struct TLetGo {
            TVclKestroPlug* plug;
            ~TLetGo() {
                if (plug != nullptr) plug->Release();
            }
        } const letGo{owner};
        if (handler) handler(Application);
    });
}

void KESTRO_CALL TVclKestroPlug::PersistState(IStream* Stream, int32_t Save) {
    Trampoline(TEntry::PersistState, [&] { DoPersistState(Stream, Save); });
}

void KESTRO_CALL TVclKestroPlug::QueryName(int32_t Section, int32_t Index, int32_t Value, char* Buffer) {
    Trampoline(TEntry::QueryName, [&] { DoQueryName(Section, Index, Value, Buffer); });
}

int32_t KESTRO_CALL TVclKestroPlug::HostEvent(int32_t, int32_t, int32_t) {
    return Trampoline(TEntry::HostEvent, 0, [] { return 0; });
}

int32_t KESTRO_CALL TVclKestroPlug::HandleParam(int32_t Index, int32_t Value, int32_t Flags) {
    return Trampoline(TEntry::HandleParam, Value, [&] { return DoHandleParam(Index, Value, Flags); });
}

void KESTRO_CALL TVclKestroPlug::Entry7(int32_t A, int32_t B, int32_t C) {
    Trampoline(TEntry::Entry7, [&] { DoEntry7(A, B, C); });
}

void TVclKestroPlug::ForwardHint(TObject*) {
    std::string hint;
    {
        const THold hold(ModuleLock);
        hint = Application->Hint();
    }
    const std::string text = GetLongHint(hint);
    ShowHintText(text.c_str());
}

void TVclKestroPlug::ApplyAllParams() {
    for (int32_t i = 0; i < PlugInfo->ParameterCount; ++i) {
        const int32_t v = HandleParamInside(i, 0, PF_GetValue);
        HandleParamInside(i, v, PF_SetValue | PF_SetControl);
    }
}

namespace {

// "0%" to "100%", made once: the hint of every move is one of them.
constexpr TVclKestroPlug::TPercentTexts MakePercentTexts() {
    TVclKestroPlug::TPercentTexts texts{};
    for (int p = 0; p <= 100; ++p) {
        int at = 0;
        if (p >= 100) texts[p][at++] = static_cast<char>('0' + p / 100);
        if (p >= 10) texts[p][at++] = static_cast<char>('0' + p / 10 % 10);
        texts[p][at++] = static_cast<char>('0' + p % 10);
        texts[p][at] = '%';
    }
    return texts;
}

}  // namespace

constinit const TVclKestroPlug::TPercentTexts TVclKestroPlug::PercentTexts = MakePercentTexts();

// On the stack: any other value of a host's own range.
void TVclKestroPlug::ShowOtherPercent(int32_t Percent) {
    char text[16];
    char* end = std::to_chars(text, text + sizeof(text) - 2, Percent).ptr;
    end[0] = '%';
    end[1] = '\0';
    ShowHintText(text);
}

void TVclKestroPlug::FillParamMenu(TMenuItem* Menu, int32_t ParamIndex, int32_t KeepCount,
                                   TNotifyEvent ClickHandler) {
    while (Menu->Count() > KeepCount) {
        TMenuItem* last = Menu->Items(Menu->Count() - 1);
        Menu->Delete(Menu->Count() - 1);
        delete last;
    }
    for (int32_t i = 0;; ++i) {
        const auto* entry = reinterpret_cast<const TParamMenuEntry*>(
            HostMessage(HM_ParamMenuEntry, ParamIndex, i));
        if (entry == nullptr) return;
        auto* item = new TMenuItem(Menu);
        item->Caption = entry->EntryText != nullptr ? entry->EntryText : "";
        item->Tag = i;
        item->Checked = (entry->EntryFlags & MEF_Checked) != 0;
        item->Enabled = (entry->EntryFlags & MEF_Disabled) == 0;
        item->OnClick = ClickHandler;
        Menu->Add(item);
    }
}

// Under the loader lock, with no instance left: nothing to guard.
void VclPlugModuleUnload() { Application->Handle = 0; }
