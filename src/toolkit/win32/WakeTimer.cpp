// Which wake timer this system gets.
#include "toolkit/win32/WakeTimer.h"

#include "toolkit/win32/Once.h"

namespace win32 {

namespace {

TWakeTimerMaker Choose() {
    if (HasHighResolutionTimers()) return &MakeHighResolutionWakeTimer;
    LoadTimerResolution();
    return &MakeResolutionWakeTimer;
}

}  // namespace

TWakeTimerMaker ChosenWakeTimer() { return OnceValue<TWakeTimerMaker, Choose>(); }

}  // namespace win32
