#pragma once
#include "text/Text.h"

// The "WeChat Files" folder without a trailing backslash, or empty when none was found.
extern String gWeChatFilesDir;

void FindWeChatFilesDir();
