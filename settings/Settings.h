#pragma once
#include <memory>

#include "text/IniFiles.h"

extern String gIniFileName;
extern std::unique_ptr<TMemIniFile> gMemIni;

// The user's choices as the keys of section "Main" keep them.
struct SettingsChoices {
    String curWxID;        // the chosen account, empty for none
    int YearMonthOrd = 0;  // the month mode's number; -1 when no mode is checked
    bool ReadOnly = true;
    bool Archive = false;
    bool Hide = false;
    bool System = false;
    bool AutoRun = false;
};

// Start-up steps 5 to 7: the settings file's path, its normalisation to UTF-8, the store.
void OpenSettingsStore();
// The executable's path with the extension of its file name replaced by ".ini".
String SettingsFileNameFor(const String& exePath);

// The choices the store holds; absent keys and values that are no numbers give the defaults.
SettingsChoices ReadSettingsChoices();

// The choices, one bit each.
enum SettingsKey : unsigned {
    kAccountKey = 1u << 0,
    kMonthModeKey = 1u << 1,
    kReadOnlyKey = 1u << 2,
    kArchiveKey = 1u << 3,
    kHideKey = 1u << 4,
    kSystemKey = 1u << 5,
    kAutoRunKey = 1u << 6,
};

// The four attribute boxes and the autorun box: the choice, its key in section "Main", its default
// and its bit, in the order they are read and written.
struct BoxChoice {
    bool SettingsChoices::*member;
    const char16_t* key;
    bool byDefault;
    SettingsKey bit;
};
inline constexpr BoxChoice kBoxChoices[] = {
    {&SettingsChoices::ReadOnly, u"ReadOnly", true, kReadOnlyKey},
    {&SettingsChoices::Archive, u"Archive", false, kArchiveKey},
    {&SettingsChoices::Hide, u"Hide", false, kHideKey},
    {&SettingsChoices::System, u"System", false, kSystemKey},
    {&SettingsChoices::AutoRun, u"AutoRun", false, kAutoRunKey},
};

// What the user chose in this run, choice by choice. What the program sets by itself (the watch's
// month and boxes, the logon start's account and 开机自启动, a start-up cut short) is never recorded:
// only a choice the user changed is saved, as the user left it; every other keeps what was loaded.
class UsersChoices {
public:
    // The user changed the choice; the window shows it as SHOWN right after.
    void Changed(SettingsKey key, const SettingsChoices& shown);
    bool Any() const { return keys_ != 0; }
    bool Has(SettingsKey key) const { return (keys_ & key) != 0; }
    // The choices as the user left them; those not changed as LOADED holds them.
    SettingsChoices Over(const SettingsChoices& loaded) const;

private:
    unsigned keys_ = 0;
    SettingsChoices values_;
};

// The choices as the user left them over those the store holds, then the store into the file
// (opened first if start-up never got to it). A run without changes writes nothing: the file stays
// byte for byte. Where neither the user nor the store names an account, the one the window shows
// (SHOWNACCOUNT) is written, so that the next start shows it again whatever order the accounts
// come in. Throws EFCreateError, leaving the file as it was.
void SaveSettingsChoices(const UsersChoices& changes, const String& shownAccount);
// Every choice into the settings file of the program at another path (a copy installed
// elsewhere), its other keys kept. Throws EFCreateError, leaving the file as it was.
void SaveSettingsChoicesFor(const String& exePath, const SettingsChoices& choices);
