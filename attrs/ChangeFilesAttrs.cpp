#include "attrs/ChangeFilesAttrs.h"

#include "attrs/AttributeWord.h"
#include "common/uCommon.h"
#include "platform/Exception.h"
#include "platform/FileUtils.h"
#include "platform/Services.h"
#include "store/MonthFolders.h"
#include "ui/fQuenbrook.h"

namespace {

struct AttributeBox {
    TCheckBox TfrmQuenbrook::*box;
    std::uint32_t bit;
};

// The order in which the boxes change the word.
const AttributeBox kBoxes[] = {
    {&TfrmQuenbrook::chk_ReadOnly, FILE_ATTRIBUTE_READONLY_BIT},
    {&TfrmQuenbrook::chk_Archive, FILE_ATTRIBUTE_ARCHIVE_BIT},
    {&TfrmQuenbrook::chk_Hide, FILE_ATTRIBUTE_HIDDEN_BIT},
    {&TfrmQuenbrook::chk_System, FILE_ATTRIBUTE_SYSTEM_BIT},
};

bool AnyAttributeChosen(const TfrmQuenbrook& form)
{
    return form.chk_ReadOnly.Checked() || form.chk_Archive.Checked() || form.chk_System.Checked() ||
           form.chk_Hide.Checked();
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

std::vector<String> FilesOrNone(const String& folder)
{
    try {
        return GetFiles(folder);
    } catch (const Exception&) {
        return {};
    }
}

// One file's round trip; false when its word could not be read, so that nothing derived from
// a failed read is ever written.
bool ChangeFile(const TfrmQuenbrook& form, const String& file, bool clear)
{
    const std::uint32_t read = CheckFileAndGetAttributes(file);
    if (read == INVALID_FILE_ATTRIBUTES_WORD)
        return false;
    std::uint32_t word = read;
    for (const AttributeBox& box : kBoxes)
        if ((form.*box.box).Checked())
            word = clear ? (word & ~box.bit) : (word | box.bit);
    word &= kWriteBackMask;
    // The word on disk already: writing it would change nothing. The file still counts.
    if (word == read)
        return true;
    // The write is the second check: a file that is still there takes it. Only a write that fails
    // sends us back to the path, to name the file that went away; a write refused for any other
    // reason (access, sharing) goes unreported, and the file counts.
    if (!Platform().fs->SetAttributes(file, word))
        CheckFilePath(file);
    return true;
}

}  // namespace

void ChangeFilesAttrs(const String& Operation)
{
    TfrmQuenbrook& form = *frmQuenbrook;

    // 1. Guard.
    if (!AnyAttributeChosen(form)) {
        Application.MessageBox(u"必须勾选待修改的文件属性", u"未指定文件属性", 0x10);
        return;
    }

    // 2. Folder list.
    const String folderList = FolderListOfCheckedMode(form);

    // 3, 4, 5. Folders, their files, each file's word.
    std::int32_t folderCount = 0;
    std::int32_t fileCount = 0;
    const bool clear = SameText(Operation, u"Del");
    if (!folderList.empty()) {
        for (const String& piece : SplitAt(folderList, u'|')) {
            const String folder = TrimChars(piece, u" \\", false);
            if (!Platform().fs->DirectoryExists(folder))
                continue;
            ++folderCount;
            for (const String& file : FilesOrNone(folder))
                if (ChangeFile(form, file, clear))
                    ++fileCount;
        }
    }

    // 6. Summary.
    Application.MessageBox(u"已处理 \r\r文件夹：" + IntToStr(folderCount) + u" 个" + u"\r" + u"文件：" +
                               IntToStr(fileCount) + u" 个文件",
                           u"处理完毕", 0x40);
}
