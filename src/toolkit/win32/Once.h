// A value made once, on first use, by whichever thread comes first; the
// others wait for it. The module's code is built without the run-time's
// guard for function-local statics (its semaphore outlives every unload),
// so what is made lazily, and not at load under the loader lock, is made
// through the system's one-time initialisation, which keeps nothing.
#pragma once

#include <windows.h>

namespace win32 {

template <typename T, T (*Make)()>
class TOnce {
public:
    static const T& Value() {
        InitOnceExecuteOnce(&once_, &Run, nullptr, nullptr);
        return value_;
    }

private:
    static BOOL CALLBACK Run(PINIT_ONCE, PVOID, PVOID*) {
        value_ = Make();
        return TRUE;
    }
    static inline INIT_ONCE once_ = INIT_ONCE_STATIC_INIT;
    static inline T value_{};  // trivial: zero until made, no guard
};

template <typename T, T (*Make)()>
const T& OnceValue() {
    return TOnce<T, Make>::Value();
}

}  // namespace win32
