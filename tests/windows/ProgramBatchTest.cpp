// The batch on real files: a scratch "WeChat Files" tree, the month mode, the attribute boxes and
// the buttons all worked through the real windows, the attribute words read back from the file
// system, the summary box captured. Wine keeps read-only, hidden and system, so only they are
// compared; the exact word arithmetic is proven in the native tier.
#include "tests/windows/ProgramFixture.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;
constexpr DWORD HI = FILE_ATTRIBUTE_HIDDEN;
constexpr DWORD SY = FILE_ATTRIBUTE_SYSTEM;

struct FileCase {
    const char16_t* name;  // under the account's FileStorage\File
    DWORD before;
    DWORD after;
};

class ProgramBatchTest : public ProgramTest {
protected:
    // One account with two months of received files, a sub-folder in the newer month, and a
    // file lying directly in FileStorage\File, which no mode reaches.
    void LayOut(const std::vector<FileCase>& files)
    {
        AddAccount(u"wxid_batch", {u"2023-04", u"2023-05"});
        ::CreateDirectoryW(W(AccountFileDir(u"wxid_batch") + u"\\2023-05\\收藏").c_str(), nullptr);
        for (const FileCase& file : files) {
            const String path = AccountFileDir(u"wxid_batch") + u"\\" + file.name;
            scratch.MakeFile(path.substr(scratch.Path().size() + 1), "x", file.before | FILE_ATTRIBUTE_ARCHIVE);
            ASSERT_EQ(KeptBits(path), file.before) << U8(path);
        }
        Start();
        Show();
        ASSERT_EQ(U8(Text(cbb_WxIDList)), "wxid_batch");
    }

    void ExpectAttributes(const std::vector<FileCase>& files)
    {
        for (const FileCase& file : files)
            EXPECT_EQ(KeptBits(AccountFileDir(u"wxid_batch") + u"\\" + file.name), file.after) << U8(file.name);
    }

    void ExpectOneSummary(int folders, int files)
    {
        ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
        EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"已处理 \r\r文件夹：" + IntToStr(folders) + u" 个\r文件：" +
                                                   IntToStr(files) + u" 个文件"));
        EXPECT_EQ(U8(dialogs.boxes[0].caption), U8(u"处理完毕"));
        EXPECT_EQ(dialogs.boxes[0].flags, 0x40u);
    }
};

}  // namespace

TEST_F(ProgramBatchTest, DeletingReadOnlyInTheLastMonthClearsItOnRealFiles)
{
    const std::vector<FileCase> files = {
        {u"2023-05\\合同.docx", RO, 0},
        {u"2023-05\\照片.jpg", RO | HI, HI},
        {u"2023-05\\已可写.txt", 0, 0},
        {u"2023-05\\隐藏系统.dat", RO | HI | SY, HI | SY},
        {u"2023-05\\收藏\\更深.docx", RO, RO},  // in a sub-folder: left alone
        {u"2023-04\\上月.docx", RO, RO},        // another month
        {u"根目录.docx", RO, RO},               // not in a month folder
    };
    LayOut(files);

    Click(rb_LastYearMonth);
    ASSERT_TRUE(Checked(rb_LastYearMonth));
    ASSERT_TRUE(Checked(chk_ReadOnly)) << "read-only is the designed choice";
    Click(btn_DelAttributes);

    ExpectAttributes(files);
    ExpectOneSummary(1, 4);
}

TEST_F(ProgramBatchTest, AddingHiddenAndSystemInAllMonthsSetsThemOnRealFiles)
{
    const std::vector<FileCase> files = {
        {u"2023-05\\合同.docx", RO, RO | HI | SY},
        {u"2023-05\\可写.txt", 0, HI | SY},
        {u"2023-04\\上月.jpg", HI, HI | SY},
        {u"2023-05\\收藏\\更深.docx", 0, 0},
        {u"根目录.docx", 0, 0},
    };
    LayOut(files);

    Click(rb_AllYearMonths);
    Click(chk_ReadOnly);
    Click(chk_Hide);
    Click(chk_System);
    ASSERT_FALSE(Checked(chk_ReadOnly));
    ASSERT_TRUE(Checked(chk_Hide) && Checked(chk_System));
    Click(btn_AddAttributes);

    ExpectAttributes(files);
    ExpectOneSummary(2, 3);
}

TEST_F(ProgramBatchTest, ThisMonthWithoutItsFolderReportsNothingDone)
{
    const std::vector<FileCase> files = {{u"2023-05\\合同.docx", RO, RO}};
    LayOut(files);
    Click(btn_DelAttributes);  // "本月" is the designed mode; no folder for this month
    ExpectAttributes(files);
    ExpectOneSummary(0, 0);
}
