#pragma once
// The logon task runs its program with the user's highest rights and without a prompt. So it is
// written only for an exe that nobody but the administrators (SYSTEM and TrustedInstaller count
// as such) can put another program in place of: neither through the file, nor through its folder,
// nor by moving that folder away within its parent.
#include <optional>

#include "platform/Exception.h"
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
constexpr std::uint32_t kMovesFolderAway = kDeleteChild | kWriteDac | kWriteOwner | kGenericAll;

// True when someone other than the administrators could replace the exe. What cannot be read
// counts as replaceable; the folder's parent is missing only for a folder at a drive's root.
bool OthersCanReplace(const std::optional<ObjectSecurity>& exe, const std::optional<ObjectSecurity>& folder,
                      const std::optional<ObjectSecurity>& folderParent, bool folderIsRoot);

// The same, read through the platform's security source for the exe's path.
bool ExeReplaceableByOthers(const String& exePath);

// The close did not write the logon task, and the user learns why.
class EAutoRunRefused : public Exception {
public:
    using Exception::Exception;
};

// The text of that refusal: the folder the exe lies in and the one to put it in.
String ReplaceableExeText(const String& exeFolder, const String& safeFolder);
