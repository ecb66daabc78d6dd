#pragma once
// An entry opened relative to a folder's handle, and what its handle says of it, through ntdll:
// the Win32 calls take whole paths only, and a path is looked up again at every open.
#include <windows.h>

#include <string>

#include "platform/win32/Handles.h"

using NtStatus = LONG;

// The entry of that name in the folder, itself (a link is opened as the link), if it is no folder,
// with the rights to read and write its attributes only, sharing everything: a file another
// program holds open, even without sharing, is still opened. STATUS receives the system's answer.
UniqueFileHandle OpenEntryInFolder(HANDLE folder, const std::wstring& name, NtStatus& status);

// The status means: no entry of that name there any more (or a folder in its place).
bool IsGoneStatus(NtStatus status);
// The system's error code for a status, as GetLastError would give it.
DWORD ErrorCodeOf(NtStatus status);

struct EntryFacts {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    DWORD reparseTag = 0;
    DWORD names = 0;  // how many names the file has (hard links)
};

// The word, the reparse tag and the number of names of an opened entry: one question where the
// system answers all three at once (Windows 10 from 1709 on), else two. False, with the thread's
// last error set, when the system would not say.
bool QueryEntryFacts(HANDLE entry, EntryFacts& facts);
