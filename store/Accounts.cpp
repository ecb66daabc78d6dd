#include "store/Accounts.h"

#include "platform/PerlRegEx.h"
#include "platform/Services.h"
#include "store/WeChatFilesRoot.h"
#include "ui/fQuenbrook.h"

String GetWxIdList(const String& Root)
{
    String result;
    FileSystemService& fs = *Platform().fs;
    if (!fs.DirectoryExists(Root))
        return result;

    TPerlRegEx accountPattern;
    accountPattern.RegEx = u"\\\\WeChat Files\\\\(wxid_[^\\\\]+|[a-z][a-z\\d_-]{5,19})";
    accountPattern.CaseLess = true;

    for (const DirEntry& entry : fs.FindEntries(Root)) {
        if (!entry.IsDirectory() || entry.name == u"." || entry.name == u"..")
            continue;
        const String path = Root + u"\\" + entry.name;
        if (!fs.DirectoryExists(path + u"\\FileStorage\\File"))
            continue;
        accountPattern.Subject = path;
        if (accountPattern.Match())
            result += u'\r' + entry.name;
    }
    if (!result.empty())
        result.erase(0, 1);
    return result;
}

void FillWxIdList(TComboBox& Combo)
{
    if (!Platform().fs->DirectoryExists(gWeChatFilesDir))
        return;
    const String list = GetWxIdList(gWeChatFilesDir);
    if (list.empty())
        return;
    Combo.ClearItems();
    for (const String& name : SplitAt(list, u'\r'))
        Combo.AddItem(name);
}

void TfrmQuenbrook::btn_GetWxIDListClick(TObject*)
{
    FillWxIdList(cbb_WxIDList);
    cbb_WxIDList.SetItemIndex(0);
}
