// A start-up that an error cut short, then a close: the settings file and the autorun entry keep
// every choice the user did not make in this run, and take the ones the user did make.
#include <functional>

#include "settings/AutoRun.h"
#include "settings/AutoRunTask.h"
#include "tests/native/AppFixture.h"

namespace {

const String kIni = u"C:\\Program Files\\Quenbrook\\Quenbrook.ini";
const String kExe = u"\"C:\\Program Files\\Quenbrook\\Quenbrook.exe\"";

// Hand-edited (a comment, no mark), so that any rewrite shows.
const std::string kIniBefore =
    "; mine\r\n[Main]\r\ncurWxID=wxid_abc\r\nYearMonthOrd=3\r\nArchive=1\r\nAutoRun=1\r\n[Other]\r\nk=v\r\n";
// The same file after a save that wrote the version and, after it, the choices named.
std::string SavedWith(const std::string& mainKeys, const std::string& changed)
{
    return "\xEF\xBB\xBF[Main]\r\n" + mainKeys + "Ver=1.0\r\n" + changed + "\r\n[Other]\r\nk=v\r\n\r\n";
}

}  // namespace

class FaultStartupTest : public AppTest {
protected:
    // The command line the autorun task starts: the program and its arguments.
    std::string TaskCommand()
    {
        const auto task = p.tasks.tasks.find(kAutoRunTaskName);
        if (task == p.tasks.tasks.end())
            return "<none>";
        const std::string xml = U8(task->second);
        const auto from = xml.find("<Arguments>");
        const auto to = xml.find("</Arguments>");
        if (from == std::string::npos || to == std::string::npos)
            return "<bad>";
        return U8(kExe) + " " + xml.substr(from + 11, to - from - 11);
    }
};

TEST_F(FaultStartupTest, ACloseAfterACutShortStartUpSavesOnlyTheUsersChoices)
{
    enum Fault { WrongTypeOfFileSavePath, StoreUnreachable, SettingsFileLocked };
    struct Case {
        const char* name;
        Fault fault;
        std::function<void(TfrmQuenbrook&)> user;  // what the user does
        std::string ini;  // empty: the file as it was
        std::string run;
    } const cases[] = {
        {"FileSavePath of another type, nothing changed", WrongTypeOfFileSavePath, nullptr, "",
         U8(kExe) + " /AutoRun:wxid_abc"},
        {"store unreachable with the custom month mode, nothing changed", StoreUnreachable, nullptr, "",
         U8(kExe) + " /AutoRun:wxid_abc"},
        {"settings file locked at start-up, nothing changed", SettingsFileLocked, nullptr, "",
         U8(kExe) + " /AutoRun:wxid_abc"},
        {"FileSavePath of another type, 隐藏 checked", WrongTypeOfFileSavePath,
         [](TfrmQuenbrook& f) { f.chk_Hide.SetChecked(true); },
         SavedWith("curWxID=wxid_abc\r\nYearMonthOrd=3\r\nArchive=1\r\nAutoRun=1\r\n", "Hide=1\r\n"),
         U8(kExe) + " /AutoRun:wxid_abc"},
        {"store unreachable, 只读 cleared and 本月 checked", StoreUnreachable,
         [](TfrmQuenbrook& f) {
             f.chk_ReadOnly.SetChecked(false);
             f.rb_CurMonth.SetChecked(true);
         },
         SavedWith("curWxID=wxid_abc\r\nYearMonthOrd=0\r\nArchive=1\r\nAutoRun=1\r\n", "ReadOnly=0\r\n"),
         U8(kExe) + " /AutoRun:wxid_abc"},
        // The wish is the user's, but the account shown is only the first in the list: the entry
        // keeps the account the user chose in an earlier run.
        {"settings file locked, 开机自启动 checked", SettingsFileLocked,
         [](TfrmQuenbrook& f) { f.chk_AutoRun.SetChecked(true); },
         SavedWith("curWxID=wxid_abc\r\nYearMonthOrd=3\r\nArchive=1\r\nAutoRun=1\r\n", ""),
         U8(kExe) + " /AutoRun:wxid_abc"},
        {"settings file locked, another account picked and 开机自启动 checked", SettingsFileLocked,
         [this](TfrmQuenbrook& f) {
             Pick(f.cbb_WxIDList, 2);
             f.chk_AutoRun.SetChecked(true);
         },
         SavedWith("curWxID=wxid_new\r\nYearMonthOrd=3\r\nArchive=1\r\nAutoRun=1\r\n", ""),
         U8(kExe) + " /AutoRun:wxid_new"},
        {"FileSavePath of another type, 开机自启动 checked and cleared again", WrongTypeOfFileSavePath,
         [](TfrmQuenbrook& f) {
             f.chk_AutoRun.SetChecked(true);
             f.chk_AutoRun.SetChecked(false);
         },
         "", U8(kExe) + " /AutoRun:wxid_abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application.Reset();
        gMemIni.reset();
        gWeChatFilesDir.clear();
        Boxes().clear();
        p.registry = MemoryRegistry();
        p.fs.SetLocked(kIni, false);
        p.fs.MakeFile(kIni, 0x20, FromUtf8Bytes(kIniBefore));
        // The task an earlier, whole run left.
        p.tasks.tasks.clear();
        p.tasks.RegisterTask(kAutoRunTaskName,
                             AutoRunTaskXml(p.tasks.userId, p.process.exePath, AutoRunArgument(u"wxid_abc")));
        AddAccount(u"wxid_first", {u"2024-05"});
        AddAccount(u"wxid_abc", {u"2024-05"});
        AddAccount(u"wxid_new", {u"2024-05"});
        switch (c.fault) {
        case WrongTypeOfFileSavePath:
            p.registry.Put(RegistryRoot::CurrentUser, u"Software\\Tencent\\WeChat", u"FileSavePath",
                           RegistryValue{RegistryType::DWord, u"", {1, 0, 0, 0}});
            break;
        case StoreUnreachable:
            UseFileSavePath(u"E:\\微信");  // a drive that is not there today
            break;
        case SettingsFileLocked:
            UseFileSavePath(base);
            p.fs.SetLocked(kIni, true);
            break;
        }
        Start();
        ASSERT_EQ(Boxes().size(), 1u) << "the start-up's error";
        p.fs.SetLocked(kIni, false);

        if (c.user)
            c.user(F());
        Boxes().clear();
        Choose(F().mni_ExitApp);
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
        EXPECT_TRUE(Application.Terminated());
        EXPECT_EQ(BytesText(p.fs.Content(kIni)), c.ini.empty() ? kIniBefore : c.ini);
        EXPECT_EQ(TaskCommand(), c.run);
    }
}

TEST_F(FaultStartupTest, ASecondSaveKeepsWhatTheFirstWroteEvenWhenTheBoxIsClearedAgain)
{
    // The end of the session saves the user's 隐藏; the user clears it again before the close.
    p.fs.MakeFile(kIni, 0x20, FromUtf8Bytes(kIniBefore));
    p.fs.SetLocked(kIni, true);
    UseFileSavePath(base);
    AddAccount(u"wxid_abc", {u"2024-05"});
    Start();
    p.fs.SetLocked(kIni, false);
    F().chk_Hide.SetChecked(true);
    F().SaveSettings();
    F().chk_Hide.SetChecked(false);
    Choose(F().mni_ExitApp);
    EXPECT_EQ(BytesText(p.fs.Content(kIni)),
              SavedWith("curWxID=wxid_abc\r\nYearMonthOrd=3\r\nArchive=1\r\nAutoRun=1\r\n", "Hide=0\r\n"));
}
