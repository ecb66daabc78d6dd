// The main window's side of the settings file: the choices its controls show, handed to the
// settings code as plain values, and the stored choices put back into the controls.
#include <windowsx.h>

#include "common/uCommon.h"
#include "platform/win32/WideText.h"
#include "ui/fQuenbrook.h"

namespace {

struct BoxChoice {
    int id;
    bool SettingsChoices::*member;
};
const BoxChoice kBoxes[] = {
    {chk_ReadOnly, &SettingsChoices::ReadOnly}, {chk_Archive, &SettingsChoices::Archive},
    {chk_Hide, &SettingsChoices::Hide},         {chk_System, &SettingsChoices::System},
    {chk_AutoRun, &SettingsChoices::AutoRun},
};

}  // namespace

SettingsChoices TfrmQuenbrook::ShownChoices() const
{
    SettingsChoices shown;
    shown.curWxID = AccountName();
    shown.YearMonthOrd = -1;
    for (std::size_t i = 0; i < std::size(kMonthModeButtons); ++i)
        if (IsChecked(Item(kMonthModeButtons[i]))) {
            shown.YearMonthOrd = static_cast<int>(i);
            break;
        }
    for (const BoxChoice& box : kBoxes)
        shown.*box.member = IsChecked(Item(box.id));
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

    // 2. The month mode; checking a button runs its click handler.
    if (stored.YearMonthOrd >= 0 && stored.YearMonthOrd < static_cast<int>(std::size(kMonthModeButtons)))
        CheckMonthMode(kMonthModeButtons[stored.YearMonthOrd]);

    // 3. The check boxes.
    for (const BoxChoice& box : kBoxes)
        SetChecked(Item(box.id), stored.*box.member);
}

void TfrmQuenbrook::SaveSettings()
{
    SaveSettingsChoices(ShownChoices());
}
