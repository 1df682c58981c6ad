#include "lfo/SynthRes.h"

#include "lfo/TestPlug.h"
#include "sdk/Def.h"
#include "toolkit/Lock.h"

// Guarded by MenuModuleMaking for its making: the first instances of two
// threads must not make two. It is made under that lock alone (the making
// takes the module lock for the shared lists), and read afterwards without
// one, as nothing changes it until unload.
TSynthResModule* SynthResModule = nullptr;
constinit TLock MenuModuleMaking;

namespace {

constexpr int32_t kResetPosition = 500;  // where the controller bar starts
constexpr int32_t kFixedItems = 2;       // "Reset" and the separator

// The control the menu was opened on, with its plugin; null when the menu
// has no popup component or it has no owner.
struct TMenuTarget {
    TTrackBar* control = nullptr;
    TTestPlug* plug = nullptr;
    int32_t param = 0;
};

TMenuTarget CurrentTarget(const TPopupMenu& menu) {
    auto* control = dynamic_cast<TTrackBar*>(menu.PopupComponent());
    if (control == nullptr) return {};
    auto* editor = dynamic_cast<TSynthEditorForm*>(control->Owner());
    if (editor == nullptr || editor->Plug == nullptr) return {};
    return {control, editor->Plug, control->Tag};
}

}  // namespace

TSynthResModule::TSynthResModule() : TDataModule(nullptr) { LoadLayout("TSYNTHRESMODULE"); }

std::span<const TPublishedMethod> TSynthResModule::PublishedMethods() const {
    using M = TSynthResModule;
    static constexpr TPublishedMethod kMethods[] = {
        Published<&M::ControlMenuPopup>("ControlMenuPopup"),
        Published<&M::mnuControlResetClick>("mnuControlResetClick"),
        Published<&M::HostMenuItemClick>("HostMenuItemClick"),
    };
    return kMethods;
}

void TSynthResModule::BindFields() {
    BindField(*this, ControlMenu, "ControlMenu");
    BindField(*this, mnuControlReset, "mnuControlReset");
    BindField(*this, N1, "N1");
}

void TSynthResModule::ControlMenuPopup(TObject*) {
    const TMenuTarget t = CurrentTarget(*ControlMenu);
    if (t.plug == nullptr) return;
    t.plug->FillParamMenu(ControlMenu->Items(), t.param, kFixedItems,
                          TNotifyEvent::Bind<&TSynthResModule::HostMenuItemClick>(this));
}

// The bar's own change report comes first when the bar moves; the value and
// the notice then go out once more, so the host always hears of the reset.
void TSynthResModule::mnuControlResetClick(TObject*) {
    const TMenuTarget t = CurrentTarget(*ControlMenu);
    if (t.plug == nullptr) return;
    t.control->SetPosition(kResetPosition);
    t.plug->HandleParamInside(t.param, kResetPosition, PF_SetValue);
    t.plug->NotifyParamChanged(t.param, kResetPosition);
}

void TSynthResModule::HostMenuItemClick(TObject* Sender) {
    const TMenuTarget t = CurrentTarget(*ControlMenu);
    if (t.plug == nullptr) return;
    t.plug->HostMessage(HM_ParamMenuChoice, t.param, static_cast<TComponent*>(Sender)->Tag);
}

TSynthResModule& EnsureSynthResModule() {
    const THold hold(MenuModuleMaking);
    if (SynthResModule == nullptr) SynthResModule = new TSynthResModule();
    return *SynthResModule;
}

void SynthResModuleUnload() {
    delete SynthResModule;
    SynthResModule = nullptr;
}
