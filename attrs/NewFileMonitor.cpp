// The new-file monitor: a shell change-notification registration on the current month folder,
// and the handler that strips read-only from each file created directly in it.
#include "attrs/AttributeWord.h"
#include "common/uCommon.h"
#include "platform/FileUtils.h"
#include "platform/Services.h"
#include "store/MonthFolders.h"
#include "ui/fQuenbrook.h"

void TfrmQuenbrook::btn_MonitorNewFilesClick(TObject*)
{
    const String monthDir = GetYearMonthDirs(u"curMonth");

    if (btn_MonitorNewFiles.Caption().rfind(u"监视", 0) == 0) {
        // Start.
        if (!Platform().fs->DirectoryExists(monthDir)) {
            Application.MessageBox(u"该账号下不存在当月文件夹\r无法监视", u"文件夹不存在", 0x30);
            return;
        }
        rb_CurMonth.SetChecked(true);
        chk_ReadOnly.SetChecked(true);
        chk_Archive.SetChecked(false);
        chk_Hide.SetChecked(false);
        chk_System.SetChecked(false);
        FNotifyHandle = Platform().shell->RegisterChangeNotify(Handle(), WM_SHELLNOTIFY, monthDir);
        btn_MonitorNewFiles.SetCaption(u"停止监视新文件");
        SetCaption(AppName + u" " + gAppVer + u"    [监视模式]");
        mni_StartStopMonitor.SetEnabled(true);
    } else {
        // Stop.
        Platform().shell->DeregisterChangeNotify(FNotifyHandle);
        btn_MonitorNewFiles.SetCaption(u"监视新接收的文件");
        SetCaption(AppName + u" " + gAppVer);
        mni_StartStopMonitor.SetEnabled(false);
    }
}

void TfrmQuenbrook::WMShellNotify(TMessage& Message)
{
    FileSystemService& fs = *Platform().fs;
    const String path = Platform().shell->PathOfNotifiedItem(Message.WParam);
    const long event = static_cast<long>(Message.LParam);
    if (path.empty())
        return;

    // The folder that is current now, which after a month's end or an account change is no
    // longer the registered one: such notifications are left alone.
    const String monthDir = GetYearMonthDirs(u"curMonth");
    if (!fs.DirectoryExists(monthDir))
        return;
    if (!SameText(ExtractFileDir(path), monthDir))
        return;

    if (event == SHCNE_CREATE_EVENT) {
        std::uint32_t word = CheckFileAndGetAttributes(path);
        if (word == INVALID_FILE_ATTRIBUTES_WORD)
            return;  // no word was read, so none may be written
        if (word & FILE_ATTRIBUTE_READONLY_BIT) {
            word &= ~FILE_ATTRIBUTE_READONLY_BIT;
            CheckFilePath(path);
            fs.SetAttributes(path, word & kWriteBackMask);
        }
    }
}
