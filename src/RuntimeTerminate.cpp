// A plugin has no console to explain a std::terminate on, so the run-time's
// verbose handler, which names the exception on stderr, is replaced by a
// plain abort. The verbose one brings the C++ name demangler and the C
// library's printf machinery into the module: about 80 KiB.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
