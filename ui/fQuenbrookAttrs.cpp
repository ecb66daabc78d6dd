#include "ui/fQuenbrookAttrs.h"

#include <utility>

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

std::vector<String> FoldersOfCheckedMode(const TfrmQuenbrook& form)
{
    const std::pair<const TRadioButton*, MonthMode> modes[] = {
        {&form.rb_CurMonth, MonthMode::CurMonth},
        {&form.rb_AllMonthsOfCurYear, MonthMode::AllMonthsOfCurYear},
        {&form.rb_AllYearMonths, MonthMode::AllYearMonths},
        {&form.rb_LastYearMonth, MonthMode::LastYearMonth},
        {&form.rb_CustomYearMonth, MonthMode::CustomYearMonths},
    };
    // Every checked button is asked, the last one's folders kept: none checked names none.
    std::vector<String> folders;
    for (const auto& [button, mode] : modes)
        if (button->Checked())
            folders = ShownAccountMonthDirs(mode);
    return folders;
}

}  // namespace

void ChangeCheckedFilesAttrs(const String& Operation, BatchProgress& Progress)
{
    const TfrmQuenbrook& form = *frmQuenbrook;

    // 1. Guard.
    const std::uint32_t mask = CheckedAttributeMask(form);
    if (mask == 0) {
        Application.MessageBox(u"必须勾选待修改的文件属性", u"未指定文件属性", 0x10);
        return;
    }

    // 2. Folder list.
    const std::vector<String> folders = FoldersOfCheckedMode(form);

    // 3, 4, 5. Folders, their files, each file's word.
    const BatchCounts counts = ChangeFilesAttrs(folders, mask, SameText(Operation, u"Del"), Progress);

    // 6. Summary.
    Application.MessageBox(u"已处理 \r\r文件夹：" + IntToStr(counts.folders) + u" 个" + u"\r" + u"文件：" +
                               IntToStr(counts.files) + u" 个文件",
                           u"处理完毕", 0x40);
}
