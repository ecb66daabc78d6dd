// The watch in the real main window against what another program puts in this month's folder: a
// file whose path is longer than the old limit, a link to a file elsewhere, and a month folder
// that is a link. Files outside the store never lose their read-only bit.
#include "tests/windows/ProgramFixture.h"
#include "tests/windows/SymbolicLinks.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;

class ProgramWatchLinksTest : public ProgramTest {
protected:
    const String account = u"wxid_links";
    String fileDir;
    String monthDir;

    void SetUp() override
    {
        fileDir = AddAccount(account, {CurrentMonth().c_str()});
        monthDir = fileDir + u"\\" + CurrentMonth();
    }

    void StartWatching()
    {
        Start();
        Show();
        ASSERT_EQ(U8(Text(cbb_WxIDList)), U8(account));
        ClickSpeedButton(btn_MonitorNewFiles);
        ASSERT_EQ(U8(Caption()), "Quenbrook 1.0    [监视模式]");
    }
    String In(const String& name) const { return monthDir + u"\\" + name; }
    bool Outside(const std::vector<String>& commands) { return RunOutside(u"filemaker.exe", commands) == 0; }
    // Through the "\\?\" form, which reaches a path of any length.
    static DWORD AnyLengthBits(const String& path)
    {
        return ::GetFileAttributesW((L"\\\\?\\" + W(path)).c_str()) & (RO | FILE_ATTRIBUTE_HIDDEN);
    }
    bool BecomesWritable(const String& path) { return PumpUntil([&] { return (AnyLengthBits(path) & RO) == 0; }); }
};

}  // namespace

TEST_F(ProgramWatchLinksTest, ALongPathIsClearedWithNoBoxAndALinkThatArrivesChangesNothing)
{
    const String outside = scratch.MakeFile(u"outside.txt", "x", RO);
    StartWatching();
    // Wine shows a host's link to a file as its target, and no Windows program can make one there:
    // the link is made where it is a Windows link.
    const bool fileLink = !RunningOnWine();
    if (fileLink) {
        ASSERT_EQ(MakeSymbolicLink(In(u"链接.txt"), outside), "");
    }
    const String longFile = In(String(275 - monthDir.size() - 1, u'长'));
    ASSERT_EQ(longFile.size(), 275u);
    ASSERT_TRUE(Outside({u"make", u"\\\\?\\" + longFile, u"r"}));
    EXPECT_TRUE(BecomesWritable(longFile));
    // A last file: once it is writable, the watch has taken everything before it.
    ASSERT_TRUE(Outside({u"make", In(u"最后.jpg"), u"r"}));
    EXPECT_TRUE(BecomesWritable(In(u"最后.jpg")));
    EXPECT_EQ(AnyLengthBits(outside) & RO, RO) << "the link's target keeps its read-only bit";
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    Stop();
    if (fileLink) {
        EXPECT_EQ(RemoveSymbolicLink(In(u"链接.txt")), "");
    }
    ::SetFileAttributesW((L"\\\\?\\" + W(longFile)).c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW((L"\\\\?\\" + W(longFile)).c_str());
}

// A month folder that is a link is waited for as a missing one: nothing made through it is touched,
// and the real folder that takes its place is watched.
TEST_F(ProgramWatchLinksTest, AMonthFolderThatIsALinkIsWaitedForAndNotEntered)
{
    const String outsideFolder = scratch.MakeDir(u"outside2");
    ASSERT_TRUE(::RemoveDirectoryW(W(monthDir).c_str()));
    ASSERT_EQ(MakeSymbolicLink(monthDir, outsideFolder, true), "");
    StartWatching();
    // Made after the watch began, through the link: a look at the folder would find it.
    ASSERT_TRUE(Outside({u"make", In(u"经链接.jpg"), u"r"}));
    ASSERT_TRUE(Outside({u"make", outsideFolder + u"\\外面.jpg", u"r"}));
    PumpUntil([] { return false; }, 2000);
    EXPECT_EQ(AnyLengthBits(outsideFolder + u"\\经链接.jpg") & RO, RO);
    EXPECT_EQ(AnyLengthBits(outsideFolder + u"\\外面.jpg") & RO, RO);
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();

    // The link gone and a real folder in its place: the watch takes it up.
    ASSERT_EQ(RemoveSymbolicLink(monthDir), "");
    ASSERT_TRUE(::CreateDirectoryW(W(monthDir).c_str(), nullptr));
    ASSERT_TRUE(Outside({u"make", In(u"回来.jpg"), u"r"}));
    EXPECT_TRUE(BecomesWritable(In(u"回来.jpg")));
    Stop();
}
