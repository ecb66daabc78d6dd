#include "settings/Settings.h"

#include "common/uCommon.h"
#include "platform/Encoding.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "settings/uCODE_Convert.h"
#include "ui/fQuenbrook.h"

String gIniFileName;
std::unique_ptr<TMemIniFile> gMemIni;

namespace {

const String kMain = u"Main";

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

String SettingsFileNameFor(const String& exePath)
{
    const std::size_t slash = exePath.rfind(u'\\');
    const std::size_t dot = exePath.rfind(u'.');
    if (dot == String::npos || (slash != String::npos && dot < slash))
        return exePath + u".ini";
    return exePath.substr(0, dot) + u".ini";
}

void OpenSettingsStore()
{
    gIniFileName = SettingsFileNameFor(Platform().process->ExePath());

    if (Platform().fs->FileExists(gIniFileName)) {
        TEncoding* encoding = GetFileEncoding(gIniFileName);
        if (encoding != TEncoding::UTF8()) {
            TMemo& scratch = frmQuenbrook->mmo_tmp;
            scratch.SetText(LoadTextFile(gIniFileName, encoding));
            SaveTextFile(gIniFileName, scratch.Text(), TEncoding::UTF8());
            scratch.Clear();
        }
    }

    gMemIni = std::make_unique<TMemIniFile>(gIniFileName, TEncoding::UTF8());
}

void TfrmQuenbrook::LoadSettings()
{
    // 1. The account, before the month mode, so that a restored custom mode builds its tree for it.
    const String account = gMemIni->ReadString(kMain, u"curWxID", u"");
    if (!account.empty()) {
        const auto& items = cbb_WxIDList.Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (SameText(items[i], account)) {
                cbb_WxIDList.SetItemIndex(static_cast<int>(i));
                break;
            }
    }

    // 2. The month mode; checking a button fires its click handler.
    const int mode = gMemIni->ReadInteger(kMain, u"YearMonthOrd", 0);
    const auto buttons = MonthModeButtons(*this);
    if (mode >= 0 && mode < static_cast<int>(buttons.size()))
        buttons[static_cast<std::size_t>(mode)]->SetChecked(true);

    // 3. The check boxes.
    chk_ReadOnly.SetChecked(gMemIni->ReadBool(kMain, u"ReadOnly", true));
    chk_Archive.SetChecked(gMemIni->ReadBool(kMain, u"Archive", false));
    chk_Hide.SetChecked(gMemIni->ReadBool(kMain, u"Hide", false));
    chk_System.SetChecked(gMemIni->ReadBool(kMain, u"System", false));
    chk_AutoRun.SetChecked(gMemIni->ReadBool(kMain, u"AutoRun", false));
}

void TfrmQuenbrook::SaveSettings()
{
    // A start-up error may have come before the store was opened; open it now, so that the
    // file's other sections and keys are kept and a non-UTF-8 file is converted first.
    if (!gMemIni)
        OpenSettingsStore();

    gMemIni->WriteString(kMain, u"Ver", gAppVer);
    gMemIni->WriteString(kMain, u"curWxID", cbb_WxIDList.Text());
    const auto buttons = MonthModeButtons(*this);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->Checked()) {
            gMemIni->WriteInteger(kMain, u"YearMonthOrd", static_cast<int>(i));
            break;
        }
    gMemIni->WriteBool(kMain, u"ReadOnly", chk_ReadOnly.Checked());
    gMemIni->WriteBool(kMain, u"Archive", chk_Archive.Checked());
    gMemIni->WriteBool(kMain, u"Hide", chk_Hide.Checked());
    gMemIni->WriteBool(kMain, u"System", chk_System.Checked());
    gMemIni->WriteBool(kMain, u"AutoRun", chk_AutoRun.Checked());
    gMemIni->UpdateFile();
}
