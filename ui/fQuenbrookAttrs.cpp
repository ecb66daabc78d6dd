#include "ui/fQuenbrookAttrs.h"

#include "attrs/AttributeWord.h"
#include "attrs/ChangeFilesAttrs.h"
#include "common/uCommon.h"
#include "platform/Services.h"
#include "ui/fQuenbrook.h"
#include "ui/fQuenbrookStore.h"

namespace {

std::uint32_t CheckedAttributeMask(const TfrmQuenbrook& form)
{
    std::uint32_t mask = 0;
    if (form.chk_ReadOnly.Checked())
        mask |= FILE_ATTRIBUTE_READONLY_BIT;
    if (form.chk_Archive.Checked())
        mask |= FILE_ATTRIBUTE_ARCHIVE_BIT;
    if (form.chk_Hide.Checked())
        mask |= FILE_ATTRIBUTE_HIDDEN_BIT;
    if (form.chk_System.Checked())
        mask |= FILE_ATTRIBUTE_SYSTEM_BIT;
    return mask;
}

String FolderListOfCheckedMode(const TfrmQuenbrook& form)
{
    String list;
    if (form.rb_CurMonth.Checked())
        list = GetYearMonthDirs(u"CurMonth");
    if (form.rb_AllMonthsOfCurYear.Checked())
        list = GetYearMonthDirs(u"AllMonthsOfCurYear");
    if (form.rb_AllYearMonths.Checked())
        list = GetYearMonthDirs(u"AllYearMonths");
    if (form.rb_LastYearMonth.Checked())
        list = GetYearMonthDirs(u"LastYearMonth");
    if (form.rb_CustomYearMonth.Checked())
        list = GetYearMonthDirs(u"CustomYearMonths");
    return list;
}

}  // namespace

void ChangeFilesAttrs(const String& Operation)
{
    NoBatchProgress unwatched;
    ChangeFilesAttrs(Operation, unwatched);
}

void ChangeFilesAttrs(const String& Operation, BatchProgress& Progress)
{
    const TfrmQuenbrook& form = *frmQuenbrook;

    // 1. Guard.
    const std::uint32_t mask = CheckedAttributeMask(form);
    if (mask == 0) {
        Application.MessageBox(u"必须勾选待修改的文件属性", u"未指定文件属性", 0x10);
        return;
    }

    // 2. Folder list.
    const String folderList = FolderListOfCheckedMode(form);

    // 3, 4, 5. Folders, their files, each file's word.
    const BatchCounts counts = ChangeFilesAttrs(folderList, mask, SameText(Operation, u"Del"), Progress);

    // 6. Summary.
    Application.MessageBox(u"已处理 \r\r文件夹：" + IntToStr(counts.folders) + u" 个" + u"\r" + u"文件：" +
                               IntToStr(counts.files) + u" 个文件",
                           u"处理完毕", 0x40);
}
