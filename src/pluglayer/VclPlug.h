// The layer between the host boundary and a plugin built on the toolkit:
// host link, application binding, hint forwarding, the editor's ownership
// and the services every such plugin needs.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "sdk/PlugClass.h"
#include "toolkit/Form.h"
#include "toolkit/Menus.h"
#include "toolkit/ModuleResidence.h"
#include "toolkit/ThreadHome.h"

class TVclKestroPlug : public TKestroPlug {
public:
    TVclKestroPlug(int32_t Tag, TKestroPlugHost* Host);

    // The table's entries. Each runs its body through one trampoline, so a
    // plugin on this layer gives the bodies (the plain virtuals below) and
    // cannot leave one unguarded.
    void KESTRO_CALL DestroyInstance() final;
    int32_t KESTRO_CALL HostCommand(int32_t Command, int32_t Index, int32_t Value) final;
    void KESTRO_CALL IdleTick() final;
    void KESTRO_CALL PersistState(IStream* Stream, int32_t Save) final;
    void KESTRO_CALL QueryName(int32_t Section, int32_t Index, int32_t Value, char* Buffer) final;
    int32_t KESTRO_CALL HostEvent(int32_t Event, int32_t Value, int32_t Flags) final;
    int32_t KESTRO_CALL HandleParam(int32_t Index, int32_t Value, int32_t Flags) final;
    void KESTRO_CALL Entry7(int32_t A, int32_t B, int32_t C) final;

    // HandleParam as the module's own code makes it, from inside one of the
    // module's ways in (a tick, a click, a state load), which already
    // counts and guards the call: the most derived body, or nothing once
    // the instance is ending.
    int32_t HandleParamInside(int32_t Index, int32_t Value, int32_t Flags) {
        return Live() ? DoHandleParam(Index, Value, Flags) : Value;
    }
    // Until the host ends it, on whichever thread; no host call carries its
    // tag after that.
    bool Live() const { return life_.load() == TLife::Live; }

    // The host calls, with this instance's tag, while it is live; HostMessage
    // answers 0 once it is not.
    intptr_t HostMessage(int32_t Message, int32_t Index, intptr_t Value) {
        return Live() ? ::HostMessage(Host, HostTag, Message, Index, Value) : 0;
    }
    void NotifyParamChanged(int32_t Index, int32_t Value) {
        if (Live()) ::NotifyParamChanged(Host, HostTag, Index, Value);
    }
    void ShowHintText(const char* Text) {
        if (Live()) ::ShowHintText(Host, HostTag, Text);
    }
    void NotifyControllerValue(int32_t Index, int32_t Value) {
        if (Live()) ::NotifyControllerValue(Host, HostTag, Index, Value);
    }

    // Application.OnHint: sends the long part of the application's hint.
    void ForwardHint(TObject* Sender);
    // Stores every parameter again and moves its control, through the most
    // derived HandleParam; from inside one of the module's ways in.
    void ApplyAllParams();
    // Shows Value * 100 / Range, truncated, followed by "%".
    void ShowPercentHint(int32_t Value, int32_t Range) {
        const int32_t percent = static_cast<int32_t>(static_cast<uint32_t>(Value) * 100u) / Range;  // wraps
        if (percent >= 0 && percent <= 100) ShowHintText(PercentTexts[percent].data());
        else ShowOtherPercent(percent);
    }
    // Replaces Menu's items after the first KeepCount with the host's entries.
    void FillParamMenu(TMenuItem* Menu, int32_t ParamIndex, int32_t KeepCount, TNotifyEvent ClickHandler);

    TKestroPlugHost* Host = nullptr;
    TForm* EditorForm = nullptr;
    TNotifyEvent SavedOnHint;  // guarded by the module lock, as part of the application's hint chain
    std::string HostText;

    // "0%" to "100%": the hint of every move inside a control's own range.
    using TPercentTexts = std::array<std::array<char, 5>, 101>;

protected:
    // The bodies of the plugin's own entries, run by the table's while the
    // instance is live.
    virtual int32_t DoHostCommand(int32_t Command, int32_t Index, int32_t Value) = 0;
    virtual void DoPersistState(IStream* Stream, int32_t Save) = 0;
    virtual void DoQueryName(int32_t Section, int32_t Index, int32_t Value, char* Buffer) = 0;
    virtual int32_t DoHandleParam(int32_t Index, int32_t Value, int32_t Flags) = 0;
    virtual void DoEntry7(int32_t A, int32_t B, int32_t C) = 0;

    // [the editor's thread] The editor has its window: that thread is the
    // one its windows and timers live on, where the instance ends.
    void EditorWindowMade();
    // Whether the calling thread may change the editor's windows: it is
    // their thread, or they have none.
    bool OnEditorsThread() const { return home_ == nullptr || home_->IsThisThread(); }
    // [any thread] Runs Work on the editor's thread, holding the instance
    // until it has run, which skips it once the instance is not live; never
    // waits, allocates nothing. False when the instance is not live or that
    // thread takes no more.
    template <void (*Work)(TVclKestroPlug& Self)>
    bool PostToEditorsThread() {
        return Post([](void* self) {
            auto* plug = static_cast<TVclKestroPlug*>(self);
            if (plug->Live()) Work(*plug);
            plug->Release();
        });
    }

private:
    template <typename R, typename F>
    R Trampoline(TEntry Entry, R WhenEnded, F&& Body) noexcept;
    template <typename F>
    void Trampoline(TEntry Entry, F&& Body) noexcept;
#ifndef NDEBUG
    void CheckContract(const TEntryContract& Contract) const;
#endif

    static const TPercentTexts PercentTexts;
    void ShowOtherPercent(int32_t Percent);
    TNotifyEvent MyHintHandler();
    void LeaveHintChain();

    // Ending, in one place. The instance is live until DestroyInstance, then
    // ending: its editor is hidden at once on the editor's thread (the end
    // is posted there from any other) and freed with the editor's windows
    // and timers once that thread leaves the module; the object itself is
    // freed when the last hold on it goes, the host's being the first.
    enum class TLife : uint8_t { Live, Ending, Freed };
    void End();
    static void EndPosted(void* Self);
    void FreeEditor();
    bool HoldIfLive();  // under the module lock
    void Release();
    bool Post(platform::TPostedWork Work);

    std::atomic<TLife> life_{TLife::Live};  // changed under the module lock
    int holds_ = 1;                          // guarded by the module lock
    THome* home_ = nullptr;  // set on the editor's thread before anything is posted to it
    TModuleHold moduleHold_;  // the module stays loaded while the object exists
};

// The layer's unload step: detaches the toolkit from the host's window.
void VclPlugModuleUnload();
