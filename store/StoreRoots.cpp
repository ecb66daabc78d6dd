#include "store/StoreRoots.h"

#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"

void FindStoreRoots()
{
    // "WeChat Files" first: WeChat 4's lookup asks the shell for the Documents folder, and the
    // shell rewrites the "Shell Folders" values that the "WeChat Files" discovery reads.
    try {
        FindWeChatFilesDir();
    } catch (...) {
        // A start-up cut short here still knows WeChat 4's store, so "重新获取" lists its accounts.
        gXWeChatFilesDir = FindXWeChatFilesDir();
        throw;
    }
    gXWeChatFilesDir = FindXWeChatFilesDir();
}
