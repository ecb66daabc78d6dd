#pragma once
#include <memory>

#include "platform/IniFiles.h"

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

// The end of start-up, at its last step or at an error that cut it short, and the choices the
// window showed then. After a start-up cut short, a close writes only what the user chose since:
// the rest of the settings file, and the autorun entry, stay as they were.
void NoteStartupEnd(const SettingsChoices& shown, bool completed);
// The choices into the store, then the store into the file (opened first if start-up never got
// to it). Throws EFCreateError, leaving the file as it was.
void SaveSettingsChoices(const SettingsChoices& shown);
// Whether the close may write or remove the autorun entry: the wish and, to write it, the account
// must be the user's own, not what a start-up cut short left in the window.
bool CloseMayApplyAutoRun(const SettingsChoices& shown);
