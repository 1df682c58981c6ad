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
        return Ending() ? Value : DoHandleParam(Index, Value, Flags);
    }
    // Ended for the host: by DestroyInstance, on whichever thread.
    bool Ending() const { return hostLink_.load() == &EndedHost; }

    // The host calls, with this instance's tag. Once it is ending they go to
    // a host that hears nothing, where HostMessage answers 0.
    intptr_t HostMessage(int32_t Message, int32_t Index, intptr_t Value) {
        return ::HostMessage(hostLink_.load(), HostTag, Message, Index, Value);
    }
    void NotifyParamChanged(int32_t Index, int32_t Value) {
        ::NotifyParamChanged(hostLink_.load(), HostTag, Index, Value);
    }
    void ShowHintText(const char* Text) { ::ShowHintText(hostLink_.load(), HostTag, Text); }
    void NotifyControllerValue(int32_t Index, int32_t Value) {
        ::NotifyControllerValue(hostLink_.load(), HostTag, Index, Value);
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
    TNotifyEvent SavedOnHint;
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

private:
    template <typename R, typename F>
    R Trampoline(TEntry Entry, R WhenEnded, bool MovesControls, F&& Body) noexcept;
    template <typename F>
    void Trampoline(TEntry Entry, bool MovesControls, F&& Body) noexcept;
#ifndef NDEBUG
    void CheckContract(const TEntryContract& Contract, bool MovesControls) const;
#endif

    static const TPercentTexts PercentTexts;
    void ShowOtherPercent(int32_t Percent);
    TNotifyEvent MyHintHandler();
    void LeaveHintChain();
    void End();
    void Free();

    // The host the instance's calls go to: Host while it lives, then one
    // that hears nothing, so no call carries its tag once it has ended.
    static TKestroPlugHost EndedHost;
    std::atomic<TKestroPlugHost*> hostLink_{nullptr};
};

// The layer's unload step: detaches the toolkit from the host's window.
void VclPlugModuleUnload();
