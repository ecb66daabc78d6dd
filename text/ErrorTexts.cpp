/*
 * Builds the error sentences the user reads, in Chinese. Most functions put the quoted name of a
 * file, folder, link or task into a fixed sentence and leave its ending to WithReason.
 * UnnamedSystemErrorText instead makes a reason out of a bare error number, which CodeText
 * formats.
 */
#include "text/ErrorTexts.h"

namespace {

// Without a reason the sentence ends in its own full stop, so that the error report adds none.
String WithReason(const String& what, const String& reason)
{
    return reason.empty() ? what + u"。" : what + u"\r\n" + reason;
}

// Error numbers small enough to be the system's are decimal, as its documentation gives them;
// the larger ones (HRESULTs) are read in hexadecimal.
String CodeText(unsigned long code)
{
    // 65535 is still written in decimal, while 65536 becomes 0x00010000.
    if (code < 0x10000)
        return UIntToStr(code);
    static const char16_t digits[] = u"0123456789ABCDEF";
    String hex = u"0x";
    // Goes from the highest of eight hexadecimal digits to the lowest and keeps leading zeros.
    // Where unsigned long has 64 bits, the bits above the lower 32 are not shown.
    for (int shift = 28; shift >= 0; shift -= 4)
        hex += digits[(code >> shift) & 0xF];
    return hex;
}

}  // namespace

// This text has no full stop of its own, unlike the two below it.
const char16_t kTaskSchedulerNotRunningText[] = u"任务计划程序服务没有运行";
const char16_t kTextTooLongText[] = u"文本太长，无法转换。";
const char16_t kOutOfMemoryText[] = u"内存不足，无法完成此操作。";

String CannotOpenFileText(const String& path, const String& reason)
{
    return WithReason(u"无法打开文件“" + path + u"”", reason);
}

String CannotWriteFileText(const String& path, const String& reason)
{
    return WithReason(u"无法写入文件“" + path + u"”", reason);
}

String RunningProgramMovedText(const String& path)
{
    // There is no system reason to add here, so the text carries its own full stops and does not
    // go through WithReason.
    return u"“" + path + u"”已不是正在运行的 Quenbrook：它在程序启动后被移走或替换了。请重新启动 Quenbrook 再试。";
}

String CannotMakeShortcutText(const String& link, const String& reason)
{
    return WithReason(u"无法创建快捷方式“" + link + u"”", reason);
}

String SystemHasNoFolderText()
{
    return u"系统没有所有用户共用的“开始”菜单程序文件夹。";
}

String CannotWriteTaskText(const String& task, const String& reason)
{
    return WithReason(u"无法写入开机自启动任务“" + task + u"”", reason);
}

String CannotDeleteTaskText(const String& task, const String& reason)
{
    return WithReason(u"无法删除开机自启动任务“" + task + u"”", reason);
}

String CannotWatchFolderText(const String& folder, const String& reason)
{
    return WithReason(u"无法监视文件夹“" + folder + u"”", reason);
}

String FolderDialogFailedText(const String& reason)
{
    return WithReason(u"无法打开选择文件夹的对话框", reason);
}

String WindowNotMadeText(const String& reason)
{
    return WithReason(u"无法创建程序的窗口", reason);
}

String WorkerNotMadeText(const String& reason)
{
    return WithReason(u"无法启动后台处理", reason);
}

String InternalErrorText(const String& runtimeText)
{
    return WithReason(u"程序内部错误", runtimeText);
}

String UnnamedSystemErrorText(unsigned long code)
{
    // Code 5 gives "系统错误 5", without a full stop.
    return u"系统错误 " + CodeText(code);
}
