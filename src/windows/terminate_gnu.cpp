// libstdc++'s default terminate handler writes the demangled type of the
// exception to stderr, which a GUI program does not have; its demangler alone
// would be a tenth of Tarvix.exe. The shell catches every exception at its
// boundary, so this only ends a program that is broken beyond that.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
