#pragma once
// The system's active ANSI code page, the one thing about text the operating system decides.
// Each build links exactly one definition: the Win32 backend asks Windows (CP_ACP), the native
// build stands in with code page 936, the code page of the program's users.
#include <cstddef>
#include <cstdint>

#include "text/Text.h"

// A byte that starts no character of the code page decodes to a replacement character; a
// character the code page lacks encodes to '?'. Neither ever fails.
String AnsiCodePageToText(const std::uint8_t* data, std::size_t size);
Bytes TextToAnsiCodePage(const String& text);
