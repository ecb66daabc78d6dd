#pragma once
#include <vector>

#include "text/Text.h"

// A WeChat account as the rest of the program sees it: its folder's name and the folder that
// holds its month folders, whichever kind of store it lies in.
struct Account {
    String name;
    String monthFolderParent;
};

// Where in its folder a "WeChat Files" account keeps its month folders: "\FileStorage\File".
extern const String kWeChatFilesMonthParent;
// The accounts of a "WeChat Files" root.
std::vector<Account> WeChatFilesAccounts(const String& Root);
// The accounts of an "xwechat_files" root: every folder holding "msg\file", in enumeration order.
std::vector<Account> XWeChatFilesAccounts(const String& Root);
// The accounts of both stores, "WeChat Files" ones first; a name found in both (compared without
// regard to ASCII case) is listed once, as the "WeChat Files" account.
std::vector<Account> AccountsOfBothStores(const String& WeChatFilesRoot, const String& XWeChatFilesRoot);
// Where the account's month folders would lie in each store whose root is known (not empty),
// "WeChat Files" first: the folders whose coming makes the stores list it.
std::vector<String> AccountMonthParents(const String& WeChatFilesRoot, const String& XWeChatFilesRoot,
                                        const String& Name);
// The account of that name (compared without regard to ASCII case), or none.
const Account* FindAccount(const std::vector<Account>& Accounts, const String& Name);
