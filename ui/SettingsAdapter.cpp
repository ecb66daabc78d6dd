// The main window's side of the settings file: the choices its controls show, handed to the
// settings code as plain values, and the stored choices put back into the controls.
#include <windowsx.h>

#include <exception>

#include "common/uCommon.h"
#include "platform/win32/WideText.h"
#include "ui/fQuenbrook.h"

SettingsChoices TfrmQuenbrook::ShownChoices() const
{
    SettingsChoices shown;
    shown.curWxID = AccountName();
    shown.YearMonthOrd = -1;
    for (std::size_t i = 0; i < std::size(kMonthModeButtons); ++i)
        if (IsChecked(Item(kMonthModeButtons[i].id))) {
            shown.YearMonthOrd = static_cast<int>(i);
            break;
        }
    for (const ChoiceBox& box : kChoiceBoxes)
        shown.*box.choice.member = IsChecked(Item(box.id));
    return shown;
}

void TfrmQuenbrook::LoadSettings()
{
    const SettingsChoices stored = ReadSettingsChoices();

    // 1. The account, before the month mode, so that a restored custom mode builds its tree for it.
    if (!stored.curWxID.empty())
        for (std::size_t i = 0; i < accounts_.size(); ++i)
            if (SameText(accounts_[i].name, stored.curWxID)) {
                ComboBox_SetCurSel(Item(cbb_WxIDList), static_cast<int>(i));
                break;
            }

    // 2. The month mode; checking a button runs its click handler. A custom mode's tree may not
    // be made (its account's folder is not there): the boxes are still restored, then the error
    // goes on.
    std::exception_ptr failed;
    if (stored.YearMonthOrd >= 0 && stored.YearMonthOrd < static_cast<int>(std::size(kMonthModeButtons))) {
        try {
            CheckMonthMode(kMonthModeButtons[stored.YearMonthOrd].id);
        } catch (...) {
            failed = std::current_exception();
        }
    }

    // 3. The check boxes.
    for (const ChoiceBox& box : kChoiceBoxes)
        SetChecked(Item(box.id), stored.*box.choice.member);
    if (failed)
        std::rethrow_exception(failed);
}

// The user's command ID has run: the choice it is, as the window now shows it. The account counts
// when the user picked one, or when "重新获取" or a chosen store put another in the box.
void TfrmQuenbrook::NoteUsersChoice(int id, const String& accountBefore)
{
    const SettingsChoices shown = ShownChoices();
    switch (id) {
    case cbb_WxIDList: FUsersChoices.Changed(kAccountKey, shown); return;
    case btn_GetWxIDList:
    case mni_SelecteWeChatFiles:
        if (shown.curWxID != accountBefore)
            FUsersChoices.Changed(kAccountKey, shown);
        return;
    default: break;
    }
    for (const MonthModeButton& button : kMonthModeButtons)
        if (button.id == id)
            FUsersChoices.Changed(kMonthModeKey, shown);
    for (const ChoiceBox& box : kChoiceBoxes)
        if (box.id == id)
            FUsersChoices.Changed(box.choice.bit, shown);
}

void TfrmQuenbrook::SaveSettings()
{
    if (FSettingsUnread)
        return;
    SaveSettingsChoices(FUsersChoices, AccountName());
}
