#pragma once
#include "platform/Text.h"

// The "WeChat Files" folder without a trailing backslash, or empty when none was found.
extern String gWeChatFilesDir;

void FindWeChatFilesDir();
