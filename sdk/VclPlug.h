// The layer between the host boundary and a plugin built on the toolkit:
// host link, application binding, hint forwarding, the editor's ownership
// and the services every such plugin needs.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "sdk/Boundary.h"
#include "sdk/PlugClass.h"
#include "toolkit/Form.h"
#include "toolkit/Menus.h"
#include "toolkit/ModuleEntry.h"

class TVclKestroPlug : public TKestroPlug {
public:
    TVclKestroPlug(int32_t Tag, TKestroPlugHost* Host);

    // [any thread; live] Ends the instance for the host at once: no host
    // call with its tag from now on, the hint chain restored, the editor
    // hidden. Its editor and memory go when the editor's thread leaves the
    // module: at once, unless the host ends it from inside a call of the
    // module's. From another thread the end runs on the editor's thread,
    // and this waits for it unless that thread leaves it waiting.
    void KESTRO_CALL DestroyInstance() override;
    // [host UI thread, idle time; live] Refreshes the hint under the pointer;
    // the hint goes out through the newest instance, and the host may end
    // any instance inside it.
    void KESTRO_CALL IdleTick() override;
    // [any thread; live] Answers 0, changes nothing.
    int32_t KESTRO_CALL HostEvent(int32_t Event, int32_t Value, int32_t Flags) override;

    // Every table entry with a body runs through Entered: one more level of
    // the module on this thread, nothing thrown across, and nothing done
    // once the instance is ending (the module's own code may still reach an
    // ended instance through the table); WhenEnded is the answer then.
    template <typename R, typename F>
    R Entered(R WhenEnded, F&& Body) noexcept {
        return Guarded(WhenEnded, [&]() -> R {
            const TModuleEntry entry;
            return Ending() ? WhenEnded : Body();
        });
    }
    template <typename F>
    void Entered(F&& Body) noexcept {
        Entered(0, [&] {
            Body();
            return 0;
        });
    }
    bool Ending() const { return ending_; }

    // The host calls, with this instance's tag. Once it is ending none goes
    // out, and HostMessage answers 0.
    intptr_t HostMessage(int32_t Message, int32_t Index, intptr_t Value) {
        return Ending() ? 0 : ::HostMessage(Host, HostTag, Message, Index, Value);
    }
    void NotifyParamChanged(int32_t Index, int32_t Value) {
        if (!Ending()) ::NotifyParamChanged(Host, HostTag, Index, Value);
    }
    void ShowHintText(const char* Text) {
        if (!Ending()) ::ShowHintText(Host, HostTag, Text);
    }
    void NotifyControllerValue(int32_t Index, int32_t Value) {
        if (!Ending()) ::NotifyControllerValue(Host, HostTag, Index, Value);
    }

    // Application.OnHint: sends the long part of the application's hint.
    void ForwardHint(TObject* Sender);
    // Stores every parameter again and moves its control, through the table.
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

private:
    static const TPercentTexts PercentTexts;
    [[gnu::noinline]] void ShowOtherPercent(int32_t Percent);
    TNotifyEvent MyHintHandler();
    void LeaveHintChain();
    void End();
    void Free();

    std::atomic<bool> ending_{false};
};

// The layer's unload step: detaches the toolkit from the host's window.
void VclPlugModuleUnload();
