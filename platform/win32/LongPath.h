#pragma once
// Paths of any length for the W file calls. Before Windows 10 (and on 10 without the system's
// long-path policy) a plain path of MAX_PATH characters or more is refused; the "\\?\" form is
// taken whole on every version, but skips the system's name rules, so it is used only where the
// plain form would be refused.
#include <string>

#include "text/Text.h"

// The path as it stands while it is short enough for every call; from 248 characters on (a
// folder's limit, which leaves room for an 8.3 name) its whole form behind "\\?\", or "\\?\UNC\"
// for "\\server\share". A path already in that form is kept.
std::wstring Win32Path(const String& path);
std::wstring Win32Path(const std::wstring& path);
// The path made whole by the system's name rules (relative to the current folder); "" when it
// cannot be.
std::wstring WholePath(const std::wstring& path);
// A whole path on a drive or a share in its "\\?\" form; "" for any other form.
std::wstring PrefixedWholePath(const std::wstring& whole);
