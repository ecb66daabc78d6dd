#pragma once
#include <memory>

#include "platform/IniFiles.h"

extern String gIniFileName;
extern std::unique_ptr<TMemIniFile> gMemIni;

// Start-up steps 5 to 7: the settings file's path, its normalisation to UTF-8, the store.
void OpenSettingsStore();
// The executable's path with the extension of its file name replaced by ".ini".
String SettingsFileNameFor(const String& exePath);
