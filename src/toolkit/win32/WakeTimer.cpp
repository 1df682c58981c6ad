// Which wake timer this system gets.
#include "toolkit/win32/WakeTimer.h"

namespace win32 {

TWakeTimerMaker ChosenWakeTimer() {
    static const TWakeTimerMaker chosen = [] {
        if (HasHighResolutionTimers()) return &MakeHighResolutionWakeTimer;
        LoadTimerResolution();
        return &MakeResolutionWakeTimer;
    }();
    return chosen;
}

}  // namespace win32
