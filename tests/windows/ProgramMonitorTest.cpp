// The watch in the real main window, on real files that another program makes (filemaker.exe,
// a process of its own): every way a read-only file arrives, what the watch leaves alone, a burst
// of files with and without lost reports, the logon start that waits for the folder, and messages
// another program posts to the window.
#include "tests/windows/ProgramFixture.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;
constexpr DWORD HI = FILE_ATTRIBUTE_HIDDEN;
constexpr int kBurst = 500;

String Hex(unsigned long long value)
{
    wchar_t text[24];
    ::swprintf(text, 24, L"0x%llx", value);
    return S(text);
}

class ProgramMonitorTest : public ProgramTest {
protected:
    const String account = u"wxid_monitor";
    String fileDir;
    String monthDir;
    String before;          // read-only before the start
    String beforeWritable;  // writable before the start

    void SetUp() override
    {
        fileDir = AddAccount(account, {CurrentMonth().c_str(), u"2023-01"});
        monthDir = fileDir + u"\\" + CurrentMonth();
        ::CreateDirectoryW(W(In(u"子文件夹")).c_str(), nullptr);
        before = MakeHere(In(u"已有.jpg"), RO);
        beforeWritable = MakeHere(In(u"已有可写.jpg"), 0);
    }

    void StartShown(std::vector<String> arguments = {})
    {
        Start(std::move(arguments));
        Show();
        ASSERT_EQ(U8(Text(cbb_WxIDList)), U8(account));
    }

    String In(const String& name) const { return monthDir + u"\\" + name; }
    bool RemoveThisMonthsFolder()
    {
        ::RemoveDirectoryW(W(In(u"子文件夹")).c_str());
        for (const String& file : {before, beforeWritable}) {
            ::SetFileAttributesW(W(file).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(W(file).c_str());
        }
        return ::RemoveDirectoryW(W(monthDir).c_str()) != FALSE;
    }
    String MakeHere(const String& path, DWORD attributes)
    {
        scratch.MakeFile(path.substr(scratch.Path().size() + 1), "x", attributes | FILE_ATTRIBUTE_ARCHIVE);
        return path;
    }

    // filemaker.exe with these commands; false when it failed.
    bool Outside(const std::vector<String>& commands) { return RunOutside(u"filemaker.exe", commands) == 0; }
    bool Writable(const String& path) { return (AttributesOf(path) & RO) == 0; }
    // As filemaker names the files of a burst.
    String BurstFile(int n) const
    {
        const String number = UIntToStr(static_cast<unsigned>(n));
        return In(u"burst-" + String(4 - number.size(), u'0') + number + u".dat");
    }
    bool BecomesWritable(const String& path) { return PumpUntil([&] { return Writable(path); }); }

    void ExpectMonitoring(bool on)
    {
        const char16_t* const button = on ? u"停止监视新文件" : u"监视新接收的文件";
        EXPECT_EQ(U8(Text(btn_MonitorNewFiles)), U8(button));
        EXPECT_EQ(U8(Caption()), on ? "Quenbrook 1.0    [监视模式]" : "Quenbrook 1.0");
        EXPECT_EQ(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor), on);
    }
};

}  // namespace

TEST_F(ProgramMonitorTest, EveryWayAReadOnlyFileArrivesEndsWritableAndNothingElseChanges)
{
    StartShown();
    // Another mode and other boxes first: starting puts "本月" and read-only alone in place.
    Click(rb_AllYearMonths);
    Click(chk_Hide);
    ClickSpeedButton(btn_MonitorNewFiles);
    ExpectMonitoring(true);
    EXPECT_TRUE(Checked(rb_CurMonth));
    EXPECT_FALSE(Checked(rb_AllYearMonths));
    EXPECT_TRUE(Checked(chk_ReadOnly));
    EXPECT_FALSE(Checked(chk_Hide));

    const String elsewhere = fileDir + u"\\2023-01\\下载中.tmp";
    struct Case {
        const char* what;
        std::vector<String> commands;
        String file;
        DWORD after;  // of read-only and hidden
    } const cases[] = {
        {"a read-only file created", {u"make", In(u"新文件 1.jpg"), u"r"}, In(u"新文件 1.jpg"), 0},
        {"read-only and hidden: it stays hidden", {u"make", In(u"隐藏.docx"), u"rh"}, In(u"隐藏.docx"), HI},
        {"moved in from another folder", {u"make", elsewhere, u"r", u"move", elsewhere, In(u"移入.pdf")},
         In(u"移入.pdf"), 0},
        {"a temporary name renamed to the final one",
         {u"make", In(u"下载.tmp"), u"-", u"ro", In(u"下载.tmp"), u"move", In(u"下载.tmp"), In(u"下载完成.xlsx")},
         In(u"下载完成.xlsx"), 0},
        {"made read-only a second after it came", {u"make", In(u"稍后只读.zip"), u"-", u"wait", u"1000", u"ro", In(u"稍后只读.zip")},
         In(u"稍后只读.zip"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Outside(c.commands));
        EXPECT_TRUE(BecomesWritable(c.file));
        EXPECT_EQ(KeptBits(c.file), c.after);
    }

    // What is left alone, made before a last file whose clearing shows that the watch has taken
    // everything before it.
    ASSERT_TRUE(Outside({u"make", In(u"子文件夹\\深.jpg"), u"r", u"ro", beforeWritable, u"move", before,
                         In(u"已有改名.jpg"), u"make", In(u"最后.jpg"), u"r"}));
    EXPECT_TRUE(BecomesWritable(In(u"最后.jpg")));
    EXPECT_EQ(KeptBits(In(u"子文件夹\\深.jpg")), RO) << "in a sub-folder";
    EXPECT_EQ(KeptBits(beforeWritable), RO) << "there before, made read-only since";
    EXPECT_EQ(KeptBits(In(u"已有改名.jpg")), RO) << "there before, renamed since";
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();

    // Stopped: the idle captions, and a new file keeps read-only.
    ClickSpeedButton(btn_MonitorNewFiles);
    ExpectMonitoring(false);
    EXPECT_TRUE(Checked(rb_CurMonth));
    ASSERT_TRUE(Outside({u"make", In(u"停止后.jpg"), u"r"}));
    PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(KeptBits(In(u"停止后.jpg")), RO);
}

// With the reports' buffer as the program has it, and one that holds a single report, so that the
// system drops most of what the burst brings (without the look at the folder that follows, 498 of
// the 500 stay read-only): the look finds the files made since the start.
TEST_F(ProgramMonitorTest, FiveHundredReadOnlyFilesMadeAtOnceAllEndWritable)
{
    for (const DWORD buffer : {real.watches.bufferBytes, DWORD{64}}) {
        SCOPED_TRACE(buffer);
        real.watches.bufferBytes = buffer;
        StartShown();
        ClickSpeedButton(btn_MonitorNewFiles);
        ExpectMonitoring(true);
        ASSERT_EQ(RunOutside(u"filemaker.exe", {u"burst", monthDir, UIntToStr(kBurst)}), 0) << "filemaker's exit code";
        const auto readOnlyLeft = [&] {
            int left = 0;
            for (int i = 1; i <= kBurst; ++i)
                left += Writable(BurstFile(i)) ? 0 : 1;
            return left;
        };
        EXPECT_TRUE(PumpUntil([&] { return readOnlyLeft() == 0; }, 30000)) << readOnlyLeft() << " still read-only";
        EXPECT_EQ(KeptBits(before), RO) << "there before";
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
        ClickSpeedButton(btn_MonitorNewFiles);
        // The next round's burst makes the same names again.
        for (int i = 1; i <= kBurst; ++i)
            ::DeleteFileW(W(BurstFile(i)).c_str());
    }
}

TEST_F(ProgramMonitorTest, WithoutThisMonthsFolderAStartByTheUserIsRefused)
{
    ASSERT_TRUE(RemoveThisMonthsFolder());
    StartShown();
    ClickSpeedButton(btn_MonitorNewFiles);
    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"该账号下不存在当月文件夹\r无法监视"));
    EXPECT_EQ(U8(dialogs.boxes[0].caption), U8(u"文件夹不存在"));
    EXPECT_EQ(dialogs.boxes[0].flags, 0x30u);
    ExpectMonitoring(false);
    EXPECT_EQ(F().Watch(), nullptr);
}

// Started at logon before this month's first file: no box; the folder is watched once WeChat
// makes it.
TEST_F(ProgramMonitorTest, TheLogonStartWaitsForThisMonthsFolder)
{
    ASSERT_TRUE(RemoveThisMonthsFolder());
    Start({u"/AutoRun:" + account});
    Pump();
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    ExpectMonitoring(true);
    ASSERT_NE(F().Watch(), nullptr);
    EXPECT_TRUE(F().Watch()->Waiting());

    ASSERT_TRUE(Outside({u"mkdir", monthDir, u"make", In(u"本月第一个.jpg"), u"r"}));
    EXPECT_TRUE(BecomesWritable(In(u"本月第一个.jpg")));
    // The watch says what it now watches after the turn that wrote the file, not before it.
    EXPECT_TRUE(PumpUntil([&] { return !F().Watch()->Waiting(); }));
    ASSERT_TRUE(Outside({u"make", In(u"第二个.jpg"), u"r"}));
    EXPECT_TRUE(BecomesWritable(In(u"第二个.jpg")));
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

// What another program posts to the window: the message the shell's registration once used, with
// a pointer that is no pointer in this process, and the watch's own word with made-up parameters.
TEST_F(ProgramMonitorTest, MessagesFromAnotherProgramChangeNothing)
{
    StartShown();
    const String window = Hex(reinterpret_cast<UINT_PTR>(F().Handle()));
    for (const bool monitoring : {false, true}) {
        SCOPED_TRACE(monitoring ? "watching" : "idle");
        if (monitoring)
            ClickSpeedButton(btn_MonitorNewFiles);
        for (const std::uint32_t message : {std::uint32_t{0x040A}, std::uint32_t{WM_WATCHNEWS}}) {
            ASSERT_EQ(RunOutside(u"winprobe.exe", {u"post", window, Hex(message), u"0x1234", u"2"}), 0);
            ASSERT_EQ(RunOutside(u"winprobe.exe", {u"post", window, Hex(message), u"0xFFFFFFFFFFFFFFFF", u"-1"}), 0);
        }
        PumpUntil([] { return false; }, 500);
        EXPECT_TRUE(::IsWindow(F().Handle()));
        ExpectMonitoring(monitoring);
        EXPECT_EQ(KeptBits(before), RO);
        EXPECT_EQ(KeptBits(beforeWritable), 0u);
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    }
    // The watch still works.
    ASSERT_TRUE(Outside({u"make", In(u"之后.jpg"), u"r"}));
    EXPECT_TRUE(BecomesWritable(In(u"之后.jpg")));
}

namespace {

// The real shell, remembering the tip of every icon request it gets.
class TipShell : public Win32Shell {
public:
    std::vector<String> tips;
    bool NotifyIcon(NotifyIconAction action, const NotifyIconData& icon) override
    {
        tips.push_back(icon.tip);
        return Win32Shell::NotifyIcon(action, icon);
    }
};

}  // namespace

TEST_F(ProgramMonitorTest, TheTrayIconsTipSaysWhatTheWatchDoes)
{
    TipShell shell;
    const Services before = Platform();
    Services services = before;
    services.shell = &shell;
    SetPlatform(services);
    StartShown();
    ClickSpeedButton(btn_MonitorNewFiles);
    ::SendMessageW(F().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_FALSE(shell.tips.empty());
    const String watching = u"Quenbrook - 正在监视 " + account + u" / " + CurrentMonth();
    EXPECT_EQ(U8(shell.tips.back()), U8(watching));

    // Stopped from the tray: the tip is the program's name again.
    Choose(mni_StartStopMonitor);
    EXPECT_EQ(U8(shell.tips.back()), "Quenbrook");
    Stop();
    SetPlatform(before);
}
