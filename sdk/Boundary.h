// Nothing crosses the host boundary as a C++ exception: every table entry
// runs its body through one of these.
#pragma once

template <typename R, typename F>
R Guarded(R onFailure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

template <typename F>
void Guarded(F&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}
