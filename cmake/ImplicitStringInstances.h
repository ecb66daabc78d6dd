// Included before every C++ source of the product build.
//
// libstdc++ declares std::string and std::wstring as instantiated in the library, so each member
// the program calls comes from the library's one object per string type, and that object is
// linked whole: on i686 the PE linker keeps every .eh_frame it is given, and each entry there
// keeps its function, so about 68 KB of members the program never calls stayed in. With the
// declarations off for basic_string alone (the value the library itself uses for its checked
// builds), the program instantiates the members it calls and the linker drops the rest.
#pragma once
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE -1
