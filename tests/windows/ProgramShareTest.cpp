// A WeChat store on a network share, as Wine offers one: the prefix's dosdevices\unc\<server>\<share>
// folder is \\<server>\<share>. Found through WeChat 3's "FileSavePath" and through WeChat 4's
// configuration file, the store's accounts, months, batch and watch work on the share; a copy of
// the store under the working folder, where a path that lost its leading backslashes would lead,
// stays untouched.
#include "tests/windows/ProgramFixture.h"
#include "tests/windows/Wine.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;
const char16_t* const kServer = u"qbserver";

// The prefix's folder of network servers, made if need be; empty outside Wine.
String WineUncFolder()
{
    const auto dosName = WineExport<WCHAR*(CDECL*)(const char*)>("wine_get_dos_file_name");
    char prefix[MAX_PATH] = {};
    if (!dosName || !::GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH))
        return String();
    WCHAR* name = dosName((std::string(prefix) + "/dosdevices/unc").c_str());
    if (!name)
        return String();
    const String folder = S(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    ::CreateDirectoryW(W(folder).c_str(), nullptr);
    ::CreateDirectoryW(W(folder + u"\\" + kServer).c_str(), nullptr);
    return folder;
}

// The process's working folder moved for the test, put back after it.
class WorkingFolder {
public:
    explicit WorkingFolder(const String& folder)
    {
        wchar_t old[MAX_PATH + 1] = {};
        old_.assign(old, ::GetCurrentDirectoryW(MAX_PATH + 1, old));
        ::SetCurrentDirectoryW(W(folder).c_str());
    }
    ~WorkingFolder() { ::SetCurrentDirectoryW(old_.c_str()); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::wstring old_;
};

}  // namespace

struct ShareCase {
    const char* what;
    bool weChat4;
};

void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.what; }

class ProgramShareTest : public ProgramTest, public ::testing::WithParamInterface<ShareCase> {
protected:
    const String uncFolder = RunningOnWine() ? WineUncFolder() : String();
    std::unique_ptr<ScratchFolder> shareFolder;
    String share;  // \\qbserver\<share>
    const String work = scratch.MakeDir(u"work");

    void SetUp() override
    {
        if (uncFolder.empty())
            GTEST_SKIP() << "no Wine prefix to hold a share";
        shareFolder = std::make_unique<ScratchFolder>(uncFolder + u"\\" + kServer);
        share = String(u"\\\\") + kServer + u"\\" + LastPathComponent(shareFolder->Path());
    }

    // Every folder of the path, made through the path itself.
    static void MakeDirs(const String& path)
    {
        for (std::size_t at = path.find(u'\\', 2); at != String::npos; at = path.find(u'\\', at + 1))
            ::CreateDirectoryW(W(path.substr(0, at)).c_str(), nullptr);
        ::CreateDirectoryW(W(path).c_str(), nullptr);
    }
    static void MakeReadOnlyFile(const String& path)
    {
        {
            const UniqueFileHandle file(::CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(file) << ToUtf8(path);
        }
        ::SetFileAttributesW(W(path).c_str(), RO);
    }

    // The account's month-folder parent on the share: WeChat 3's or WeChat 4's layout.
    String FileDir() const
    {
        return GetParam().weChat4 ? share + u"\\xwechat_files\\wxid_share01\\msg\\file"
                                  : share + u"\\WeChat Files\\wxid_share01\\FileStorage\\File";
    }
};

TEST_P(ProgramShareTest, TheStoreOnTheShareIsWorkedOnAndNothingUnderTheWorkingFolder)
{
    const String month = u"\\2023-05";
    std::vector<String> files;
    for (const char16_t* name : {u"\\合同.docx", u"\\b.pdf", u"\\c.txt"})
        files.push_back(FileDir() + month + name);
    MakeDirs(FileDir() + month);
    MakeDirs(FileDir() + u"\\" + CurrentMonth());
    for (const String& file : files)
        MakeReadOnlyFile(file);
    // Where the share's path leads once its two backslashes are gone: the working folder.
    const String decoy = work + u"\\" + FileDir().substr(2) + month + u"\\decoy.txt";
    MakeDirs(ExtractFileDir(decoy));
    MakeReadOnlyFile(decoy);
    const WorkingFolder inWork(work);

    if (GetParam().weChat4) {
        scratch.MakeDir(u"AppData\\Tencent");
        scratch.MakeDir(u"AppData\\Tencent\\xwechat");
        scratch.MakeDir(u"AppData\\Tencent\\xwechat\\config");
        scratch.MakeFile(u"AppData\\Tencent\\xwechat\\config\\51a1fffea11325a1e4104c6b3de47af7.ini", ToUtf8(share));
    } else {
        fileSavePath.PutText(REG_SZ, share + u"\\");
    }
    Start();
    Show();
    ASSERT_EQ(Items(), std::vector<String>{u"wxid_share01"});
    ASSERT_TRUE(dialogs.boxes.empty()) << Boxes();

    // The tree lists the share's months.
    Click(rb_CustomYearMonth);
    ASSERT_EQ(F().Tree().Count(), 3);
    EXPECT_EQ(U8(F().Tree().Text(1)), "2023-05");

    Click(rb_AllYearMonths);
    Click(btn_DelAttributes);
    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"已处理 \r\r文件夹：2 个\r文件：3 个文件"));
    for (const String& file : files)
        EXPECT_EQ(KeptBits(file), 0u) << U8(file);
    EXPECT_EQ(KeptBits(decoy), RO) << "nothing under the working folder is touched";

    // The watch finds this month's folder on the share.
    ClickSpeedButton(btn_MonitorNewFiles);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0    [监视模式]");
}

INSTANTIATE_TEST_SUITE_P(Stores, ProgramShareTest,
                         ::testing::Values(ShareCase{"WeChat3FileSavePath", false},
                                           ShareCase{"WeChat4Configuration", true}),
                         [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.what); });
