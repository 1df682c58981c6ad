// A valid 32-bit DLL that lacks the plugin export.
#include <cstdint>

extern "C" __declspec(dllexport) int32_t __attribute__((stdcall)) CreateSomethingElse() {
    return 0;
}
