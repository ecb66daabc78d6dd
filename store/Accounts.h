#pragma once
#include "platform/StdCtrls.h"

// The qualifying account folder names of Root, joined by CR, in enumeration order.
String GetWxIdList(const String& Root);
// Refills the combo box from gWeChatFilesDir; leaves it untouched when nothing is found.
void FillWxIdList(TComboBox& Combo);
