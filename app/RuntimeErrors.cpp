// The C++ runtime raises its own errors (an index out of range, a length over the limit) through
// these functions. Its versions build std::logic_error and std::runtime_error, whose reference-
// counted strings bring in about 47 KB; the program only ever shows such an error's text (the
// default error report catches std::exception), so one small class carries the text instead.
// Every function of that runtime unit is defined here, so the unit is never linked beside them.
#include <cstdarg>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

class RuntimeLibraryError : public std::exception {
public:
    explicit RuntimeLibraryError(const char* text, const char* detail = nullptr)
    {
        std::strncpy(text_, text ? text : "", sizeof text_ - 1);
        if (detail) {
            const std::size_t used = std::strlen(text_);
            std::strncpy(text_ + used, detail, sizeof text_ - 1 - used);
        }
    }
    const char* what() const noexcept override { return text_; }

private:
    char text_[160] = {};
};

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_bad_exception() { throw bad_exception(); }
void __throw_logic_error(const char* text) { throw RuntimeLibraryError(text); }
void __throw_domain_error(const char* text) { throw RuntimeLibraryError(text); }
void __throw_invalid_argument(const char* text) { throw RuntimeLibraryError(text); }
void __throw_length_error(const char* text) { throw RuntimeLibraryError(text); }
void __throw_out_of_range(const char* text) { throw RuntimeLibraryError(text); }
void __throw_runtime_error(const char* text) { throw RuntimeLibraryError(text); }
void __throw_range_error(const char* text) { throw RuntimeLibraryError(text); }
void __throw_overflow_error(const char* text) { throw RuntimeLibraryError(text); }
void __throw_underflow_error(const char* text) { throw RuntimeLibraryError(text); }

// The runtime's format always begins with "%s: " and the name of the function that refused.
void __throw_out_of_range_fmt(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const char* function = va_arg(arguments, const char*);
    va_end(arguments);
    throw RuntimeLibraryError(function, ": index out of range");
}

}  // namespace std
