#pragma once
#include "text/Text.h"

// WeChat 4's "xwechat_files" folder without a trailing backslash, or empty when none is known.
extern String gXWeChatFilesDir;

// The folder named in WeChat 4's configuration file, as its bytes hold it: UTF-16LE with a
// byte-order mark, or UTF-8 with or without one; trailing NULs, blanks and line breaks and a pair
// of enclosing double quotes are not part of it. Empty when the bytes name no usable folder.
String XWeChatConfigFolder(const Bytes& Data);
// The configuration file's folder + "\xwechat_files" when that folder exists, else
// <Documents>\xwechat_files; empty without a Documents folder. Never raises: whatever is wrong
// with the configuration file only means the default place.
String FindXWeChatFilesDir();
