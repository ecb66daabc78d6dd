#pragma once
// Errors are exceptions carrying the text the user will read; the application's default error
// report shows that text. One class per kind so that callers can tell them apart.
#include <exception>
#include <string>

#include "text/Text.h"

class Exception : public std::exception {
public:
    explicit Exception(String message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}
    const String& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    String message_;
    std::string utf8_;
};

#define QB_EXCEPTION(Name)                                    \
    class Name : public Exception {                           \
    public:                                                   \
        using Exception::Exception;                           \
    }

QB_EXCEPTION(EInOutError);
QB_EXCEPTION(EFOpenError);
QB_EXCEPTION(EFCreateError);
QB_EXCEPTION(ERegistryException);
QB_EXCEPTION(EDirectoryNotFoundException);
QB_EXCEPTION(EFileNotFoundException);
QB_EXCEPTION(EPathTooLongException);
QB_EXCEPTION(ENotSupportedException);
QB_EXCEPTION(EArgumentException);
QB_EXCEPTION(EEncodingError);
QB_EXCEPTION(EOleSysError);

#undef QB_EXCEPTION

// Texts of the file errors name the path after a line break, in square brackets.
inline String WithPath(const String& text, const String& path) { return text + u"\r\n[" + path + u"]"; }
