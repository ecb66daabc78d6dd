#include "settings/Settings.h"

#include "common/AppVersion.h"
#include "text/Encoding.h"
#include "platform/Services.h"
#include "text/TextFile.h"
#include "settings/uCODE_Convert.h"

String gIniFileName;
std::unique_ptr<TMemIniFile> gMemIni;

namespace {

const String kMain = u"Main";

void WriteChoices(TMemIniFile& store, const SettingsChoices& chosen)
{
    store.WriteString(kMain, u"Ver", gAppVer);
    store.WriteString(kMain, u"curWxID", chosen.curWxID);
    if (chosen.YearMonthOrd >= 0)
        store.WriteInteger(kMain, u"YearMonthOrd", chosen.YearMonthOrd);
    for (const BoxChoice& box : kBoxChoices)
        store.WriteBool(kMain, box.key, chosen.*box.member);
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

    // The file is read once. One in another encoding is converted, unless the conversion would lose
    // what it holds (binary content, damaged UTF-16, bytes that are no text of the code page): such
    // a file is read as its encoding gives it, and stays on disk as it is until the user changes a
    // choice.
    String text;
    if (Platform().fs->FileExists(gIniFileName)) {
        const Bytes data = Platform().fs->ReadAllBytes(gIniFileName);
        TEncoding* const encoding = EncodingFromCode(DetectTextEncoding(data));
        text = DecodeText(data, encoding);
        if (encoding != TEncoding::UTF8() && IsWholeText(data, encoding))
            SaveTextFile(gIniFileName, text, TEncoding::UTF8());
    }
    gMemIni = std::make_unique<TMemIniFile>(gIniFileName, TEncoding::UTF8(), text);
}

SettingsChoices ReadSettingsChoices()
{
    SettingsChoices stored;
    stored.curWxID = gMemIni->ReadString(kMain, u"curWxID", u"");
    stored.YearMonthOrd = gMemIni->ReadInteger(kMain, u"YearMonthOrd", 0);
    for (const BoxChoice& box : kBoxChoices)
        stored.*box.member = gMemIni->ReadBool(kMain, box.key, box.byDefault);
    return stored;
}

void UsersChoices::Changed(SettingsKey key, const SettingsChoices& shown)
{
    keys_ |= key;
    if (key == kAccountKey)
        values_.curWxID = shown.curWxID;
    if (key == kMonthModeKey)
        values_.YearMonthOrd = shown.YearMonthOrd;
    for (const BoxChoice& box : kBoxChoices)
        if (key == box.bit)
            values_.*box.member = shown.*box.member;
}

SettingsChoices UsersChoices::Over(const SettingsChoices& loaded) const
{
    SettingsChoices result = loaded;
    if (Has(kAccountKey))
        result.curWxID = values_.curWxID;
    if (Has(kMonthModeKey))
        result.YearMonthOrd = values_.YearMonthOrd;
    for (const BoxChoice& box : kBoxChoices)
        if (Has(box.bit))
            result.*box.member = values_.*box.member;
    return result;
}

void SaveSettingsChoices(const UsersChoices& changes, const String& shownAccount)
{
    if (!changes.Any())
        return;
    // A start-up error may have come before the store was opened; open it now, so that the
    // file's other sections and keys are kept and a non-UTF-8 file is converted first.
    if (!gMemIni)
        OpenSettingsStore();
    SettingsChoices chosen = changes.Over(ReadSettingsChoices());
    // A stored account that no store lists now is kept: its drive may only be missing this run.
    if (chosen.curWxID.empty())
        chosen.curWxID = shownAccount;
    WriteChoices(*gMemIni, chosen);
    gMemIni->UpdateFile();
}

void SaveSettingsChoicesFor(const String& exePath, const SettingsChoices& choices)
{
    TMemIniFile store(SettingsFileNameFor(exePath), TEncoding::UTF8());
    WriteChoices(store, choices);
    store.UpdateFile();
}
