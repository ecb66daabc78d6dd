// Received files whose names end in a dot or a blank, which NTFS allows and archives and other
// tools make, in the batch and the watch of the real main window: every file is reached as
// the folder listing named it, "twin" and "twin." as two files.
#include "tests/windows/ProgramFixture.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;

std::wstring Exact(const String& path) { return L"\\\\?\\" + W(path); }

// Made and read through the "\\?\" form: the plain one would drop the trailing dot or blank.
void MakeExactFile(const String& path, DWORD attributes)
{
    {
        const UniqueFileHandle file(::CreateFileW(Exact(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file) << ToUtf8(path);
    }
    ::SetFileAttributesW(Exact(path).c_str(), attributes);
}

DWORD ExactReadOnly(const String& path) { return ::GetFileAttributesW(Exact(path).c_str()) & RO; }

class ProgramFileNamesTest : public ProgramTest {
protected:
    const String account = u"wxid_names";
    String monthDir;

    void LayOut(const String& month, std::initializer_list<const char16_t*> names)
    {
        monthDir = AddAccount(account, {month.c_str()}) + u"\\" + month;
        for (const char16_t* name : names)
            MakeExactFile(monthDir + u"\\" + name, RO | FILE_ATTRIBUTE_ARCHIVE);
        Start();
        Show();
        ASSERT_EQ(U8(Text(cbb_WxIDList)), U8(account));
    }
};

}  // namespace

TEST_F(ProgramFileNamesTest, TheBatchReachesEveryListedFileOnce)
{
    LayOut(u"2023-05", {u"a.txt", u"dot.", u"blank ", u"twin", u"twin.", u"z.txt"});
    Click(rb_LastYearMonth);
    Click(btn_DelAttributes);

    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"已处理 \r\r文件夹：1 个\r文件：6 个文件"));
    for (const char16_t* name : {u"a.txt", u"dot.", u"blank ", u"twin", u"twin.", u"z.txt"})
        EXPECT_EQ(ExactReadOnly(monthDir + u"\\" + name), 0u) << U8(name);
}

TEST_F(ProgramFileNamesTest, TheWatchClearsExactlyTheNewFile)
{
    LayOut(CurrentMonth(), {u"twin"});
    ClickSpeedButton(btn_MonitorNewFiles);
    ASSERT_NE(F().Watch(), nullptr);

    for (const char16_t* name : {u"dot.", u"blank ", u"twin."}) {
        SCOPED_TRACE(U8(name));
        const String path = monthDir + u"\\" + name;
        // Made by another program, through the form that keeps the name as it is.
        ASSERT_EQ(RunOutside(u"filemaker.exe", {u"make", S(Exact(path)), u"r"}), 0);
        EXPECT_TRUE(PumpUntil([&] { return ExactReadOnly(path) == 0; }));
    }
    EXPECT_EQ(ExactReadOnly(monthDir + u"\\twin"), RO) << "\"twin.\" is another file than \"twin\"";
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    ClickSpeedButton(btn_MonitorNewFiles);
}
