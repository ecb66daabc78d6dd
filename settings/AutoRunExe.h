#pragma once
// The logon task runs its program with the user's highest rights and without a prompt. So it is
// written only for an exe that nobody but the administrators (SYSTEM and TrustedInstaller count
// as such) can put another program in place of: neither through the file, nor through its folder,
// nor by moving away, deleting or re-permissioning any folder above it up to the volume's root
// (a folder of the user's own higher up can be renamed away and rebuilt with another exe inside).
#include <optional>
#include <vector>

#include "text/Exception.h"
#include "platform/Services.h"

// The access rights that let a trustee put another program in the exe's place, on each object.
constexpr std::uint32_t kGenericAll = 0x10000000, kGenericWrite = 0x40000000;
constexpr std::uint32_t kDelete = 0x10000, kWriteDac = 0x40000, kWriteOwner = 0x80000;
constexpr std::uint32_t kWriteData = 0x2, kAppendData = 0x4;              // on a file
constexpr std::uint32_t kAddFile = 0x2, kAddSubfolder = 0x4, kDeleteChild = 0x40;  // on a folder
constexpr std::uint32_t kReplacesFile = kWriteData | kAppendData | kDelete | kWriteDac | kWriteOwner | kGenericAll |
                                        kGenericWrite;
constexpr std::uint32_t kReplacesInFolder = kAddFile | kAddSubfolder | kDeleteChild | kDelete | kWriteDac |
                                            kWriteOwner | kGenericAll | kGenericWrite;
// On a folder above the exe's: itself deleted, renamed or re-permissioned, or one it holds removed.
constexpr std::uint32_t kMovesFolderAway = kDeleteChild | kDelete | kWriteDac | kWriteOwner | kGenericAll;

// True when someone other than the administrators could replace the exe. FOLDERS run from the
// exe's folder up to the volume's root; what cannot be read counts as replaceable, and so does an
// exe with no folder.
bool OthersCanReplace(const std::optional<ObjectSecurity>& exe, const std::vector<std::optional<ObjectSecurity>>& folders);

// The folders that hold the path, its own folder first, up to the volume's root ("C:\",
// "\\server\share\"); none for a path without a folder.
std::vector<String> FoldersAbove(const String& path);

// The same, read through the platform's security source for the exe's path and, when links lead
// elsewhere, for the path they lead to.
bool ExeReplaceableByOthers(const String& exePath);

// The logon task was not written, and the user learns why.
class EAutoRunRefused : public Exception {
public:
    using Exception::Exception;
};

// The text of that refusal: the folder the exe lies in and the one to put it in.
String ReplaceableExeText(const String& exeFolder, const String& safeFolder);
// Why 开机自启动 was turned off at start-up: a task of an earlier version ran the exe from there.
String AutoRunDroppedText(const String& exeFolder);
