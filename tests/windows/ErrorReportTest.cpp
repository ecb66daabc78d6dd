// The default error report: the box it shows for an error's text, and the errors the program
// words itself as the user reads them there.
#include <new>
#include <stdexcept>
#include <utility>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "tests/windows/MemoryProgramFixture.h"

// Throws errors inside Guard and compares the single message box recorded for each with the exact
// words expected. No window is started: the in-memory dialogs of the base fixture keep the box,
// and ReportedBy reads its caption, flags and text back as UTF-8. The table tests go through
// Reported, which wraps a text in the program's own Exception, while the runtime's errors are
// thrown straight into ReportedBy.
class ErrorReportTest : public MemoryProgramTest {
protected:
    std::string Reported(const String& text)
    {
        return ReportedBy([&] { throw Exception(text); });
    }

    template <class Raise>
    std::string ReportedBy(Raise&& raise)
    {
        // The tables call this repeatedly on one fixture, so without clearing, the second row
        // would find two boxes and read the first row's text.
        Boxes().clear();
        Guard(std::forward<Raise>(raise));
        EXPECT_EQ(Boxes().size(), 1u);
        // EXPECT_EQ records a failure but carries on, so this keeps Boxes()[0] from being read on
        // an empty list; the placeholder then fails the caller's comparison too.
        if (Boxes().empty())
            return "<none>";
        EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
        EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_OK | MB_ICONERROR));
        return U8(Boxes()[0].text);
    }
};

TEST_F(ErrorReportTest, AFullStopIsAddedOnlyWhereTheTextEndsNoSentence)
{
    // The last character decides: "y" sorts after "." and gains a stop, "'" sorts before it and
    // gains none. The Chinese marks 。！？ also sort after "." yet gain none, being sentence ends
    // themselves. Empty text stays empty but still brings up a box.
    struct Case {
        const char16_t* text;
        const char16_t* shown;
    } const cases[] = {
        {u"Path is empty", u"Path is empty."},
        {u"Access is denied.", u"Access is denied."},
        {u"Failed to set data for 'Marlowen'", u"Failed to set data for 'Marlowen'"},  // "'" comes before "."
        {u"Who?", u"Who?."},                                                              // "?" comes after it
        {u"拒绝访问。", u"拒绝访问。"},
        {u"另一个程序正在使用此文件，进程无法访问。", u"另一个程序正在使用此文件，进程无法访问。"},
        {u"出错了！", u"出错了！"},
        {u"是否继续？", u"是否继续？"},
        {u"拒绝访问", u"拒绝访问."},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reported(c.text), U8(c.shown)) << U8(c.text);
}

// Chinese around the system's reason, which stays as the system words it (English here, as under
// an English Windows), and no name from the code.
TEST_F(ErrorReportTest, TheProgramsOwnErrorsAreWordedInChineseAroundTheSystemsReason)
{
    // The stop rule applies to the joined text: a reason ending in ")" stays bare, while "1392"
    // ends in a digit, which sorts after ".", and becomes "1392.". An empty reason leaves no line
    // break, just the first line closed with 。
    struct Case {
        String text;
        const char16_t* shown;
    } const cases[] = {
        {CannotWriteTaskText(u"Quenbrook AutoRun", String(kTaskSchedulerNotRunningText) + u" (0x80041315)"),
         u"无法写入开机自启动任务“Quenbrook AutoRun”\r\n任务计划程序服务没有运行 (0x80041315)"},
        {CannotWriteTaskText(u"Quenbrook AutoRun", u"Access is denied (0x80070005)"),
         u"无法写入开机自启动任务“Quenbrook AutoRun”\r\nAccess is denied (0x80070005)"},
        {CannotDeleteTaskText(u"Quenbrook AutoRun", u"拒绝访问。 (0x80070005)"),
         u"无法删除开机自启动任务“Quenbrook AutoRun”\r\n拒绝访问。 (0x80070005)"},
        {CannotOpenFileText(u"C:\\Tools\\Quenbrook.ini", u"The process cannot access the file"),
         u"无法打开文件“C:\\Tools\\Quenbrook.ini”\r\nThe process cannot access the file."},
        {CannotWriteFileText(u"C:\\Tools\\Quenbrook.ini", u"拒绝访问。"), u"无法写入文件“C:\\Tools\\Quenbrook.ini”\r\n拒绝访问。"},
        {CannotWatchFolderText(u"D:\\WeChat Files\\wxid_a\\FileStorage\\File\\2024-06", u"Access is denied"),
         u"无法监视文件夹“D:\\WeChat Files\\wxid_a\\FileStorage\\File\\2024-06”\r\nAccess is denied."},
        {FolderDialogFailedText(u"Class not registered"), u"无法打开选择文件夹的对话框\r\nClass not registered."},
        {WindowNotMadeText(u"Not enough memory resources are available to process this command"),
         u"无法创建程序的窗口\r\nNot enough memory resources are available to process this command."},
        {WindowNotMadeText(String()), u"无法创建程序的窗口。"},
        {FolderDialogFailedText(UnnamedSystemErrorText(0x80004005)), u"无法打开选择文件夹的对话框\r\n系统错误 0x80004005."},
        {CannotOpenFileText(u"D:\\a.ini", UnnamedSystemErrorText(1392)), u"无法打开文件“D:\\a.ini”\r\n系统错误 1392."},
        {String(kTextTooLongText), u"文本太长，无法转换。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reported(c.text), U8(c.shown));
}

// The runtime's own errors name the code in English: the user reads Chinese first.
TEST_F(ErrorReportTest, TheRuntimesOwnErrorsAreReportedInChinese)
{
    EXPECT_EQ(ReportedBy([] { throw std::bad_alloc(); }), U8(u"内存不足，无法完成此操作。"));
    // Unlike bad_alloc, whose own text is left out, this one keeps its what() on a second line,
    // and the final "k" earns the stop.
    EXPECT_EQ(ReportedBy([] { throw std::out_of_range("vector::_M_range_check"); }),
              U8(u"程序内部错误\r\nvector::_M_range_check."));
}
