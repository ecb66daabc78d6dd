#pragma once
// The main window's side of the WeChat file stores: the account box and the month-mode controls
// read at the moment they are needed, handed to store/ as plain values.
#include <vector>

#include "platform/StdCtrls.h"
#include "store/Accounts.h"
#include "store/MonthFolders.h"

// The accounts the account box lists, in its order.
extern std::vector<Account> gAccounts;

// Refills the account box from both stores; leaves it untouched when neither has an account.
void FillWxIdList(TComboBox& Combo);
// The month-folder parent of the account shown in the account box.
String AccountFileDir();
// The month folders of a mode for the account shown, today's date and the checked tree months.
std::vector<String> ShownAccountMonthDirs(MonthMode Mode);
