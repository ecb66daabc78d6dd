#pragma once

// Both stores' folders: gWeChatFilesDir and gXWeChatFilesDir. Raises what the "WeChat Files"
// discovery raises; gXWeChatFilesDir is set all the same.
void FindStoreRoots();
