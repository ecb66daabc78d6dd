// The new-file monitor in the real main window: started and stopped with its button, and fed the
// message the shell sends for a new item — real item identifier lists of real files. Wine's shell
// reports no file-system events of its own, so the test sends what Windows' shell would.
#include "tests/windows/ProgramFixture.h"

#include <shlobj.h>

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;
constexpr DWORD HI = FILE_ATTRIBUTE_HIDDEN;

class ProgramMonitorTest : public ProgramTest {
protected:
    const String account = u"wxid_monitor";
    String fileDir;
    String monthDir;

    void SetUp() override
    {
        fileDir = AddAccount(account, {CurrentMonth().c_str(), u"2023-01"});
        monthDir = fileDir + u"\\" + CurrentMonth();
        ::CreateDirectoryW(W(monthDir + u"\\子文件夹").c_str(), nullptr);
        Start();
        Show();
        ASSERT_EQ(U8(F().cbb_WxIDList.Text()), U8(account));
    }

    String MakeFile(const String& pathUnderFileDir, DWORD attributes)
    {
        const String path = fileDir + u"\\" + pathUnderFileDir;
        scratch.MakeFile(path.substr(scratch.Path().size() + 1), "x", attributes | FILE_ATTRIBUTE_ARCHIVE);
        return path;
    }

    // WM_SHELLNOTIFY as the shell sends it: wParam points at the changed item and a second item
    // that only two-item events fill in, lParam is the event.
    LRESULT Notify(const UniquePidl& item, LONG event)
    {
        const PCIDLIST_ABSOLUTE pair[2] = {item.Get(), nullptr};
        return ::SendMessageW(Hwnd(F()), 0x040A, reinterpret_cast<WPARAM>(pair), event);
    }

    static UniquePidl PidlOf(const String& path)
    {
        UniquePidl pidl;
        ::SHILCreateFromPath(W(path).c_str(), pidl.Receive(), nullptr);
        return pidl;
    }

    void ExpectMonitoring(bool on)
    {
        const char16_t* const button = on ? u"停止监视新文件" : u"监视新接收的文件";
        EXPECT_EQ(U8(TextOf(Hwnd(F().btn_MonitorNewFiles))), U8(button));
        EXPECT_EQ(U8(TextOf(Hwnd(F()))), on ? "Quenbrook 1.0    [监视模式]" : "Quenbrook 1.0");
        EXPECT_EQ(F().mni_StartStopMonitor.Enabled(), on);
    }
};

}  // namespace

TEST_F(ProgramMonitorTest, NewReadOnlyFilesDirectlyInThisMonthsFolderLoseReadOnly)
{
    // Another mode and other boxes first: starting puts "本月" and read-only alone in place.
    ClickButton(F().rb_AllYearMonths);
    ClickButton(F().chk_Hide);
    ClickSpeedButton(F().btn_MonitorNewFiles);
    ExpectMonitoring(true);
    EXPECT_NE(F().NotifyHandle(), 0u) << "the real shell registered the folder";
    EXPECT_TRUE(WindowChecked(F().rb_CurMonth));
    EXPECT_FALSE(WindowChecked(F().rb_AllYearMonths));
    EXPECT_TRUE(WindowChecked(F().chk_ReadOnly));
    EXPECT_FALSE(WindowChecked(F().chk_Hide));

    const String month = CurrentMonth();
    struct Case {
        const char* what;
        String file;  // under FileStorage\File
        DWORD before;
        LONG event;
        DWORD after;
    } const cases[] = {
        {"a new read-only file", month + u"\\新文件 1.jpg", RO, SHCNE_CREATE, 0},
        {"read-only and hidden: it stays hidden", month + u"\\隐藏.docx", RO | HI, SHCNE_CREATE, HI},
        {"a new file that is not read-only", month + u"\\可写.txt", HI, SHCNE_CREATE, HI},
        {"a rename", month + u"\\改名.jpg", RO, SHCNE_RENAMEITEM, RO},
        {"an attribute change", month + u"\\属性.jpg", RO, SHCNE_ATTRIBUTES, RO},
        {"an update", month + u"\\更新.jpg", RO, SHCNE_UPDATEITEM, RO},
        {"a file in a sub-folder of the month", month + u"\\子文件夹\\深.jpg", RO, SHCNE_CREATE, RO},
        {"a file in another month", u"2023-01\\旧.jpg", RO, SHCNE_CREATE, RO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const String path = MakeFile(c.file, c.before);
        const UniquePidl item = PidlOf(path);
        ASSERT_TRUE(item);
        Notify(item, c.event);
        EXPECT_EQ(KeptBits(path), c.after);
    }
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();

    ClickSpeedButton(F().btn_MonitorNewFiles);
    ExpectMonitoring(false);
    // Stopped: the radio buttons and boxes stay as the start set them.
    EXPECT_TRUE(WindowChecked(F().rb_CurMonth));
    EXPECT_TRUE(WindowChecked(F().chk_ReadOnly));
}

TEST_F(ProgramMonitorTest, AFileGoneBeforeItsNotificationIsReportedAndMonitoringGoesOn)
{
    ClickSpeedButton(F().btn_MonitorNewFiles);
    ExpectMonitoring(true);
    const String path = MakeFile(CurrentMonth() + u"\\转瞬即逝.tmp", RO);
    const UniquePidl item = PidlOf(path);
    ASSERT_TRUE(item);
    ::SetFileAttributesW(W(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(::DeleteFileW(W(path).c_str()));

    Notify(item, SHCNE_CREATE);
    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"The specified file was not found\r\n[" + path + u"]."));
    EXPECT_EQ(U8(dialogs.boxes[0].caption), "Quenbrook");
    EXPECT_EQ(dialogs.boxes[0].flags, 0x10u);
    ExpectMonitoring(true);

    // The next new file is handled as usual.
    const String next = MakeFile(CurrentMonth() + u"\\下一个.jpg", RO);
    const UniquePidl nextItem = PidlOf(next);
    Notify(nextItem, SHCNE_CREATE);
    EXPECT_EQ(KeptBits(next), 0u);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << Boxes();
}

TEST_F(ProgramMonitorTest, WithoutThisMonthsFolderTheStartIsRefused)
{
    ::RemoveDirectoryW(W(monthDir + u"\\子文件夹").c_str());
    ASSERT_TRUE(::RemoveDirectoryW(W(monthDir).c_str()));
    ClickSpeedButton(F().btn_MonitorNewFiles);
    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"该账号下不存在当月文件夹\r无法监视"));
    EXPECT_EQ(U8(dialogs.boxes[0].caption), U8(u"文件夹不存在"));
    EXPECT_EQ(dialogs.boxes[0].flags, 0x30u);
    ExpectMonitoring(false);
    EXPECT_EQ(F().NotifyHandle(), 0u);
}
