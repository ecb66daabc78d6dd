#include "settings/Settings.h"

#include "common/AppVersion.h"
#include "platform/Encoding.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "settings/uCODE_Convert.h"

String gIniFileName;
std::unique_ptr<TMemIniFile> gMemIni;

namespace {

const String kMain = u"Main";

// The choices, one bit each.
enum ChoiceKey : unsigned {
    kAccountKey = 1u << 0,
    kMonthModeKey = 1u << 1,
    kReadOnlyKey = 1u << 2,
    kArchiveKey = 1u << 3,
    kHideKey = 1u << 4,
    kSystemKey = 1u << 5,
    kAutoRunKey = 1u << 6,
    kEveryKey = (1u << 7) - 1,
};

// The four attribute boxes and the autorun box, in the order they are read and written.
struct BoxChoice {
    bool SettingsChoices::*member;
    const char16_t* key;
    bool byDefault;
    unsigned bit;
};
const BoxChoice kBoxChoices[] = {
    {&SettingsChoices::ReadOnly, u"ReadOnly", true, kReadOnlyKey},
    {&SettingsChoices::Archive, u"Archive", false, kArchiveKey},
    {&SettingsChoices::Hide, u"Hide", false, kHideKey},
    {&SettingsChoices::System, u"System", false, kSystemKey},
    {&SettingsChoices::AutoRun, u"AutoRun", false, kAutoRunKey},
};

unsigned Differing(const SettingsChoices& a, const SettingsChoices& b)
{
    unsigned keys = 0;
    if (!SameText(a.curWxID, b.curWxID))
        keys |= kAccountKey;
    if (a.YearMonthOrd != b.YearMonthOrd)
        keys |= kMonthModeKey;
    for (const BoxChoice& box : kBoxChoices)
        if (a.*box.member != b.*box.member)
            keys |= box.bit;
    return keys;
}

struct StartupEnd {
    bool completed = true;
    SettingsChoices shown;
    unsigned asStored = 0;  // the choices the window showed just as the store held them
};
StartupEnd gStartupEnd;
unsigned gSavedKeys = 0;  // written by a save of this run

// The choices that are the user's: every one after a start-up that ran to its end; after one
// cut short, those changed since and those a save of this run already wrote.
unsigned UsersKeys(const SettingsChoices& shown)
{
    if (gStartupEnd.completed)
        return kEveryKey;
    return Differing(shown, gStartupEnd.shown) | gSavedKeys;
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
        if (encoding != TEncoding::UTF8())
            SaveTextFile(gIniFileName, LoadTextFile(gIniFileName, encoding), TEncoding::UTF8());
    }

    gMemIni = std::make_unique<TMemIniFile>(gIniFileName, TEncoding::UTF8());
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

void NoteStartupEnd(const SettingsChoices& shown, bool completed)
{
    gStartupEnd.completed = completed;
    gStartupEnd.shown = shown;
    gStartupEnd.asStored = gMemIni ? kEveryKey & ~Differing(shown, ReadSettingsChoices()) : 0;
    gSavedKeys = 0;
}

void SaveSettingsChoices(const SettingsChoices& shown)
{
    const unsigned keys = UsersKeys(shown);
    if (keys == 0)
        return;  // a start-up cut short, and nothing chosen since: the file stays as it is
    // A start-up error may have come before the store was opened; open it now, so that the
    // file's other sections and keys are kept and a non-UTF-8 file is converted first.
    if (!gMemIni)
        OpenSettingsStore();

    gMemIni->WriteString(kMain, u"Ver", gAppVer);
    if (keys & kAccountKey)
        gMemIni->WriteString(kMain, u"curWxID", shown.curWxID);
    if ((keys & kMonthModeKey) && shown.YearMonthOrd >= 0)
        gMemIni->WriteInteger(kMain, u"YearMonthOrd", shown.YearMonthOrd);
    for (const BoxChoice& box : kBoxChoices)
        if (keys & box.bit)
            gMemIni->WriteBool(kMain, box.key, shown.*box.member);
    gMemIni->UpdateFile();
    gSavedKeys |= keys;
}

bool CloseMayApplyAutoRun(const SettingsChoices& shown)
{
    const unsigned known = UsersKeys(shown) | gStartupEnd.asStored;
    if (!(known & kAutoRunKey))
        return false;
    return !shown.AutoRun || (known & kAccountKey);
}
