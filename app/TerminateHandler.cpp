// The C++ runtime's default terminate handler prints the uncaught exception's demangled type, and
// its demangler is about 46 KB of the executable. A GUI program has nowhere to print it: this one
// takes its place and ends the program as std::terminate would.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
}  // namespace __gnu_cxx
