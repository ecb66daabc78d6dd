// The main window's side of the settings file: the choices its controls show, handed to the
// settings code as plain values, and the stored choices put back into the controls.
#include "common/uCommon.h"
#include "settings/Settings.h"
#include "ui/fQuenbrook.h"

namespace {

// The month-mode radio buttons numbered as the settings file stores them: by their place among
// the group box's children, counting radio buttons only.
std::vector<TRadioButton*> MonthModeButtons(const TfrmQuenbrook& form)
{
    std::vector<TRadioButton*> buttons;
    for (TControl* child : form.grp_SelecteYearMonth.Controls())
        if (auto* radio = dynamic_cast<TRadioButton*>(child))
            buttons.push_back(radio);
    return buttons;
}

}  // namespace

SettingsChoices TfrmQuenbrook::ShownChoices() const
{
    SettingsChoices shown;
    shown.curWxID = cbb_WxIDList.Text();
    shown.YearMonthOrd = -1;
    const auto buttons = MonthModeButtons(*this);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->Checked()) {
            shown.YearMonthOrd = static_cast<int>(i);
            break;
        }
    shown.ReadOnly = chk_ReadOnly.Checked();
    shown.Archive = chk_Archive.Checked();
    shown.Hide = chk_Hide.Checked();
    shown.System = chk_System.Checked();
    shown.AutoRun = chk_AutoRun.Checked();
    return shown;
}

void TfrmQuenbrook::LoadSettings()
{
    const SettingsChoices stored = ReadSettingsChoices();

    // 1. The account, before the month mode, so that a restored custom mode builds its tree for it.
    if (!stored.curWxID.empty()) {
        const auto& items = cbb_WxIDList.Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (SameText(items[i], stored.curWxID)) {
                cbb_WxIDList.SetItemIndex(static_cast<int>(i));
                break;
            }
    }

    // 2. The month mode; checking a button fires its click handler.
    const auto buttons = MonthModeButtons(*this);
    if (stored.YearMonthOrd >= 0 && stored.YearMonthOrd < static_cast<int>(buttons.size()))
        buttons[static_cast<std::size_t>(stored.YearMonthOrd)]->SetChecked(true);

    // 3. The check boxes.
    chk_ReadOnly.SetChecked(stored.ReadOnly);
    chk_Archive.SetChecked(stored.Archive);
    chk_Hide.SetChecked(stored.Hide);
    chk_System.SetChecked(stored.System);
    chk_AutoRun.SetChecked(stored.AutoRun);
}

void TfrmQuenbrook::SaveSettings()
{
    SaveSettingsChoices(ShownChoices());
}
