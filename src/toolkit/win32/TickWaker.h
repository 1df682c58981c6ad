// The tick source's wake-up on Windows, with the kind of platform timer
// behind it chosen by the caller.
#pragma once

#include "toolkit/Platform.h"
#include "toolkit/win32/WakeTimer.h"

namespace win32 {

std::unique_ptr<platform::TTickWaker> CreateTickWakerWith(TWakeTimerMaker makeTimer, platform::TWakeCallback onWake,
                                                          void* context);

}  // namespace win32
