// The Win32 backend against links and access lists on real files: a store whose month folders hold
// links leading out of it (made as another program would, by the host under Wine), reached through
// a link above the month folders and without one; and the owners and access lists the security
// source reads back, set here explicitly, that decide whether the logon task may run an exe.
#include <gtest/gtest.h>

#include <algorithm>

#include "attrs/ChangeFilesAttrs.h"
#include "platform/FileUtils.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Security.h"
#include "settings/AutoRunExe.h"
#include "store/MonthFolders.h"
#include "tests/windows/AccessLists.h"
#include "tests/windows/ScratchFolder.h"
#include "tests/windows/SymbolicLinks.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY, HS = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::string U8(const String& s) { return ToUtf8(s); }

DWORD Kept(const String& path)
{
    return ::GetFileAttributesW(W(path).c_str()) & (RO | HS);
}

class NoProgress : public BatchProgress {
public:
    void Begin(std::size_t) override {}
    void Folder(std::size_t, std::size_t) override {}
    void File() override {}
    void End() override {}
};

class LinksTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    Win32FileSystem fs;
    const Services previous = Platform();

    LinksTest()
    {
        Services services = previous;
        services.fs = &fs;
        SetPlatform(services);
    }
    ~LinksTest() override { SetPlatform(previous); }

    void Link(const String& link, const String& target, bool folder)
    {
        const std::string notMade = MakeSymbolicLink(link, target, folder);
        ASSERT_EQ(notMade, "");
    }
};

}  // namespace

TEST_F(LinksTest, NothingALinkInTheMonthFoldersLeadsToIsChangedWhileTheStoresOwnFilesAre)
{
    dir.MakeDir(u"outside");
    dir.MakeDir(u"windows");
    const String outsideFile = dir.MakeFile(u"outside\\o1.txt", "x", RO);
    const String victim = dir.MakeFile(u"windows\\qbvictim.ini", "x", RO);
    const String outsideFolder = dir.MakeDir(u"outside2");
    const String inOutsideFolder = dir.MakeFile(u"outside2\\t.txt", "x", RO);
    // The store's real folders, and a link to its root as a user makes one after moving it.
    for (const char16_t* part : {u"real", u"real\\WeChat Files", u"real\\WeChat Files\\wxid_a",
                                 u"real\\WeChat Files\\wxid_a\\FileStorage",
                                 u"real\\WeChat Files\\wxid_a\\FileStorage\\File",
                                 u"real\\WeChat Files\\wxid_a\\FileStorage\\File\\2026-11"})
        dir.MakeDir(part);
    const String realFileDir = dir / u"real\\WeChat Files\\wxid_a\\FileStorage\\File";
    const String own = dir.MakeFile(u"real\\WeChat Files\\wxid_a\\FileStorage\\File\\2026-11\\own.txt", "x", RO);
    // Wine shows a host's link to a file as its target, on the handle and in a listing alike, and no
    // Windows program can make one there: such links are made where they are Windows links.
    const bool fileLinks = !RunningOnWine();
    if (fileLinks) {
        Link(realFileDir + u"\\2026-11\\link-o1.txt", outsideFile, false);
        // From 2026-11 up through File, FileStorage, wxid_a, WeChat Files and real to the scratch folder.
        Link(realFileDir + u"\\2026-11\\rel.ini", u"..\\..\\..\\..\\..\\..\\windows\\qbvictim.ini", false);
        ASSERT_TRUE(IsSymbolicLink(realFileDir + u"\\2026-11\\rel.ini"));
    }
    Link(realFileDir + u"\\2025-05", outsideFolder, true);
    const String hard = realFileDir + u"\\2026-11\\hard.ini";
    ASSERT_TRUE(::CreateHardLinkW(W(hard).c_str(), W(victim).c_str(), nullptr)) << "a second name of the victim";
    Link(dir / u"moved", dir / u"real\\WeChat Files", true);

    for (const String& fileDir : {realFileDir, dir / u"moved\\wxid_a\\FileStorage\\File"}) {
        SCOPED_TRACE(U8(fileDir));
        const String may25 = fileDir + u"\\2025-05", nov26 = fileDir + u"\\2026-11";
        EXPECT_TRUE(fs.PlainFolderExists(nov26));
        EXPECT_FALSE(fs.PlainFolderExists(may25));
        EXPECT_TRUE(fs.DirectoryExists(may25)) << "the link leads to a folder";
        EXPECT_EQ(GetYearMonthDirs(fileDir, MonthMode::AllYearMonths, {2026, 11, 2}, {}), std::vector<String>{nov26});
        EXPECT_EQ(U8(GetLatestYearMonthDir(fileDir)), U8(nov26));
        EXPECT_EQ(fs.HoldFolder(may25), nullptr) << "a linked month folder is never held";
        const std::unique_ptr<HeldFolder> held = fs.HoldFolder(nov26);
        ASSERT_NE(held, nullptr);
        std::vector<String> refused{u"hard.ini"};
        if (fileLinks)
            refused.insert(refused.end(), {u"link-o1.txt", u"rel.ini"});
        for (const String& link : refused)
            EXPECT_EQ(held->WriteEntry(link, [](std::uint32_t) { return 0x20u; }).outcome, EntryWrite::Link) << U8(link);

        NoProgress progress;
        const BatchCounts cleared = ChangeFilesAttrs({may25, nov26}, RO, true, progress);
        EXPECT_EQ(cleared.folders, 1);
        EXPECT_EQ(cleared.files, 1);
        EXPECT_EQ(Kept(own), 0u);
        const BatchCounts set = ChangeFilesAttrs({may25, nov26}, RO | HS, false, progress);
        EXPECT_EQ(set.files, 1);
        EXPECT_EQ(Kept(own), RO | HS);
        for (const String& outside : {outsideFile, victim, inOutsideFolder})
            EXPECT_EQ(Kept(outside), RO) << U8(outside);
        ::SetFileAttributesW(W(own).c_str(), RO);
    }
    ::DeleteFileW(W(hard).c_str());
    // The scratch folder's clean-up would walk through the links.
    std::vector<String> links{realFileDir + u"\\2025-05", dir / u"moved"};
    if (fileLinks)
        links.insert(links.end(), {realFileDir + u"\\2026-11\\link-o1.txt", realFileDir + u"\\2026-11\\rel.ini"});
    for (const String& link : links)
        EXPECT_EQ(RemoveSymbolicLink(link), "");
}

// The rule on what the system reads back, for a folder only administrators may change and one the
// user may (Wine keeps neither owners nor access lists: see TestSecurity).
TEST(Win32SecurityTest, TheAccessListsReadBackDecideWhetherOthersCouldReplaceTheExe)
{
    ScratchFolder dir;
    const String user = UserSid();
    ASSERT_FALSE(user.empty());
    TestSecurity security;

    const String safe = dir.MakeDir(u"Program Files"), safeApp = dir.MakeDir(u"Program Files\\Quenbrook");
    const String safeExe = dir.MakeFile(u"Program Files\\Quenbrook\\Quenbrook.exe");
    const String desktop = dir.MakeDir(u"Desktop");
    const String desktopExe = dir.MakeFile(u"Desktop\\Quenbrook.exe");
    for (const String& path : {dir.Path(), safe, safeApp, safeExe})
        ASSERT_EQ(security.AdministratorsOnly(path), "") << U8(path);
    for (const String& path : {desktop, desktopExe})
        ASSERT_EQ(security.UserMayChange(path, user), "") << U8(path);
    security.AdministratorsOnlyAbove(dir.Path());

    // What the system reads back: on Windows the lists set; Wine's one list for every file, the
    // user owning it and allowed everything, which makes every exe one the user could replace.
    const auto read = Win32Security().Read(safeExe);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->noAccessList);
    if (RunningOnWine()) {
        EXPECT_EQ(read->owner, Trustee::Other);
        EXPECT_TRUE(std::any_of(read->entries.begin(), read->entries.end(), [](const AccessEntry& entry) {
            return entry.trustee == Trustee::System && entry.allow;
        }));
        EXPECT_TRUE(OthersCanReplace(read, {read, read}));
    } else {
        EXPECT_EQ(read->owner, Trustee::Administrators);
        ASSERT_EQ(read->entries.size(), 3u);
        EXPECT_EQ(read->entries[0].trustee, Trustee::Administrators);
        EXPECT_EQ(read->entries[1].trustee, Trustee::System);
        EXPECT_EQ(read->entries[2].trustee, Trustee::Other);
        EXPECT_EQ(read->entries[2].rights & (FILE_WRITE_DATA | DELETE | WRITE_DAC), 0u);
    }
    EXPECT_FALSE(Win32Security().Read(dir / u"missing.exe").has_value());

    const Services previous = Platform();
    Services services = previous;
    services.security = &security;
    SetPlatform(services);
    struct Row {
        const char* what;
        String exe;
        bool replaceable;
    } const rows[] = {
        {"in a folder only administrators may change", safeExe, false},
        {"on the Desktop", desktopExe, true},
        {"missing", dir / u"Program Files\\Quenbrook\\missing.exe", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExeReplaceableByOthers(row.exe), row.replaceable) << row.what;

    // The safe folder given to the user: no longer safe.
    ASSERT_EQ(security.UserMayChange(safeApp, user), "");
    EXPECT_TRUE(ExeReplaceableByOthers(safeExe));
    SetPlatform(previous);
    // The scratch folder's clean-up needs the user's rights back.
    for (const String& path : {dir.Path(), safe, safeApp, safeExe})
        security.UserMayChange(path, user);
}
