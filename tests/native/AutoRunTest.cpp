// Autorun: the logon task's definition as a real XML parser reads it, what the close writes or
// removes, and which start-up arguments name an account.
#include "settings/AutoRun.h"

#include "text/Exception.h"
#include "settings/AutoRunExe.h"
#include "settings/AutoRunTask.h"
#include "tests/native/CommandLine.h"
#include "tests/native/MemoryStore.h"
#include "tests/native/TaskXml.h"

namespace {

// Key of the old autorun value, which SetAutoRun must remove whether it enables or disables.
const String kRun = u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// The blank in the folder name matters: the command line splits correctly only when the program is
// quoted. Its folder also counts as protected in the memory security source unless a test sets
// otherwise.
const String kExe = u"C:\\Program Files\\Quenbrook\\Quenbrook.exe";

// The task engine's expansion of %name% in a task's arguments, with every name that could be a
// variable's taken as defined: whatever a '%' pair encloses is replaced unless it holds a quote.
String ExpandEveryVariable(const String& text)
{
    // Copies the text one unit at a time and jumps over each pair it replaces: "a%X%b" becomes
    // "a<value of X>b". Since only a quote inside a pair prevents replacement, an argument with a
    // '%' pair around a name survives only if quoting splits that pair.
    String out;
    std::size_t i = 0;
    while (i < text.size()) {
        // npos both when this unit is no '%' and when no second '%' follows; either way the unit
        // is copied as it is.
        const std::size_t close = text[i] == u'%' ? text.find(u'%', i + 1) : String::npos;
        const String name = close == String::npos ? String() : text.substr(i + 1, close - i - 1);
        // "%%" encloses nothing and is kept. Only its first '%' is copied here, so the second may
        // still open a pair with a later one.
        if (close != String::npos && !name.empty() && name.find(u'"') == String::npos) {
            out += u"<value of " + name + u">";
            i = close + 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Folder names an account may have: blanks, quotes, backslashes before quotes, the characters
// XML and the command processor treat specially, characters beyond the BMP.
const char16_t* const kHardNames[] = {
    u"wxid_abc", u"abcdef ghi", u"abcdef  two  blanks", u"abcdef\"q", u"abcdef\\", u"abcdef\\\\ x\\",
    u"abcdef\\\"", u"wxid_a&b", u"wxid_<tag>", u"wxid_it's", u"wxid_50%off%", u"wxid_%PATH%",
    u"wxid_\\%OS%\\", u"wxid_%%", u"wxid_😀", u"abcdef 😀 & % ^ \" x", u"a:b",
};

}  // namespace

TEST(AutoRunTaskXml, ReadBackByAnXmlParserItStartsExactlyTheChosenAccount)
{
    // The second owner puts an apostrophe, '&', angle brackets and a '%' into the user and the
    // path, so escaping is tested in each field and not just in the arguments.
    struct Case {
        String user;
        String exe;
    } const owners[] = {
        {u"S-1-5-21-1004336348-1177238915-682003330-1001", kExe},
        {u"PC\\O'Brien & <Co>", u"D:\\Tools & Toys\\O'Neil 50%\\Quenbrook.exe"},
    };
    for (const Case& owner : owners) {
        for (const char16_t* name : kHardNames) {
            SCOPED_TRACE(U8(owner.exe) + " / " + U8(name));
            // The account name passes through two layers, command-line quoting in AutoRunArgument
            // and XML escaping in AutoRunTaskXml; the checks below undo both and must get the same
            // name back.
            const TaskXml task(AutoRunTaskXml(owner.user, owner.exe, AutoRunArgument(name)));
            ASSERT_TRUE(task.Parsed());
            // Counts the triggers of whatever kind, so an extra one that would start the program
            // at another time fails the test.
            EXPECT_EQ(task.All("/t:Task/t:Triggers/*").size(), 1u);
            // Ties the trigger to this user's logon; a logon trigger without a user fires for
            // whoever logs on.
            EXPECT_EQ(task.One("/t:Task/t:Triggers/t:LogonTrigger/t:UserId"), owner.user);
            EXPECT_EQ(task.One("/t:Task/t:Triggers/t:LogonTrigger/t:Enabled"), u"true");
            EXPECT_EQ(task.All("/t:Task/t:Principals/t:Principal").size(), 1u);
            EXPECT_EQ(task.One("/t:Task/t:Principals/t:Principal/t:UserId"), owner.user);
            EXPECT_EQ(task.One("/t:Task/t:Principals/t:Principal/t:LogonType"), u"InteractiveToken");
            EXPECT_EQ(task.One("/t:Task/t:Principals/t:Principal/t:RunLevel"), u"HighestAvailable");
            // The actions run as the principal whose id their Context names, so the two must
            // agree.
            EXPECT_EQ(task.One("/t:Task/t:Actions/@Context"), task.One("/t:Task/t:Principals/t:Principal/@id"));
            EXPECT_EQ(task.All("/t:Task/t:Actions/*").size(), 1u);
            EXPECT_EQ(task.One("/t:Task/t:Actions/t:Exec/t:Command"), owner.exe);

            // The engine puts the quoted command before the arguments; the program splits that line.
            const String arguments = task.One("/t:Task/t:Actions/t:Exec/t:Arguments");
            // Exactly two arguments: a blank or quote in the name must not split it or add a
            // third.
            const std::vector<String> expected{owner.exe, u"/AutoRun:" + String(name)};
            EXPECT_EQ(SplitCommandLine(u"\"" + owner.exe + u"\" " + arguments), expected) << U8(arguments);
            // Expansion happens before the program gets its line, so the split must give the same
            // name after it too. Only the arguments are expanded here, not the command.
            EXPECT_EQ(SplitCommandLine(u"\"" + owner.exe + u"\" " + ExpandEveryVariable(arguments)), expected)
                << "no variable reference survives: " << U8(arguments);
        }
    }
    EXPECT_EQ(U8(AutoRunArgument(u"wxid_abc")), "/AutoRun:wxid_abc") << "plain names are written plainly";
}

TEST(AutoRunTaskXml, SettingsLetItRunAsLongAsTheUserIsLoggedOn)
{
    const TaskXml task(AutoRunTaskXml(u"S-1-5-21-1-2-3-1001", kExe, u"/AutoRun:wxid_abc"));
    ASSERT_TRUE(task.Parsed());
    // A duration of zero means no limit; otherwise the task engine would end the program after its
    // default time.
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:ExecutionTimeLimit"), u"PT0S");
    // Both battery settings are on by default in a task, so the definition has to switch them off
    // explicitly.
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:DisallowStartIfOnBatteries"), u"false");
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:StopIfGoingOnBatteries"), u"false");
    // A second start while the task still runs is dropped.
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:MultipleInstancesPolicy"), u"IgnoreNew");
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:Enabled"), u"true");
}

TEST(AutoRunTaskXml, EscapesWhatXmlWouldReadAsMarkupOrNormalise)
{
    // Tab, CR and LF become numeric references because a parser turns a literal CR LF into a
    // single LF. The character beyond the BMP needs no escape and stays as it is.
    EXPECT_EQ(U8(XmlEscape(u"a&b<c>d\"e'f\tg\r\nh😀")), "a&amp;b&lt;c&gt;d&quot;e&apos;f&#9;g&#13;&#10;h😀");
    // The same rule seen from the reader's side: without the references the CR would be missing
    // from the command read back.
    const TaskXml task(AutoRunTaskXml(u"u", u"C:\\a\r\n\tb.exe", u"x"));
    EXPECT_EQ(U8(task.One("/t:Task/t:Actions/t:Exec/t:Command")), "C:\\a\r\n\tb.exe");
}

class AutoRunTest : public MemoryStoreTest {
protected:
    // Empty when the value is gone, which is what is expected after every close.
    std::optional<String> RunValue()
    {
        auto value = p.registry.Get(RegistryRoot::LocalMachine, kRun, u"Marlowen");
        return value ? std::optional<String>(value->text) : std::nullopt;
    }
    // The account the registered task starts the program with, "<none>" without a task.
    std::string TaskAccount()
    {
        // Reads the task the way Windows would start it: finds it by name, parses its XML, joins
        // the quoted command and the arguments, and splits that line again.
        const auto task = p.tasks.tasks.find(kAutoRunTaskName);
        if (task == p.tasks.tasks.end())
            return "<none>";
        const TaskXml xml(task->second);
        const auto args = SplitCommandLine(u"\"" + xml.One("/t:Task/t:Actions/t:Exec/t:Command") + u"\" " +
                                           xml.One("/t:Task/t:Actions/t:Exec/t:Arguments"));
        EXPECT_EQ(args.size(), 2u);
        EXPECT_EQ(args[0], kExe);
        // rfind from position 0 tests for the prefix only. "/AutoRun:" is 9 units long, so
        // substr(9) is the account name; anything else gives "<bad>", which no row expects.
        return args.size() == 2 && args[1].rfind(u"/AutoRun:", 0) == 0 ? U8(args[1].substr(9)) : "<bad>";
    }
};

// Each row is one close, after the rows before it. The old Run value goes at every close.
TEST_F(AutoRunTest, TheCloseWritesOrRemovesTheTask)
{
    // Each text is both what the memory task store is told to fail with and what the caller must
    // see, so SetAutoRun has to pass it on unchanged.
    const std::string cannotWrite = "无法写入开机自启动任务“Quenbrook AutoRun”\r\n拒绝访问。 (0x80070005)";
    const std::string cannotDelete = "无法删除开机自启动任务“Quenbrook AutoRun”\r\n系统错误 0x80070005";
    // The rows build on each other: the task left by one is the starting state of the next. After
    // a failed write there is still no task, while a failed delete leaves wxid_abc registered.
    struct Row {
        const char16_t* account;
        bool enable;
        bool oldRunValue;
        std::optional<std::string> failRegister, failDelete;
        std::string task;  // the account the task starts with afterwards
    } const rows[] = {
        {u"wxid_abc", false, true, {}, {}, "<none>"},  // nothing to remove: silent
        {u"wxid_abc", true, true, {}, {}, "wxid_abc"},
        {u"wxid_first", true, false, {}, {}, "wxid_first"},  // replaced
        {u"wxid_first", false, true, {}, {}, "<none>"},
        {u"wxid_first", false, false, {}, {}, "<none>"},
        {u"wxid_abc", true, true, cannotWrite, {}, "<none>"},
        {u"wxid_abc", true, false, {}, {}, "wxid_abc"},
        {u"wxid_abc", false, false, {}, cannotDelete, "wxid_abc"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(n++));
        // Rows without it also check that a missing old value is no error.
        if (row.oldRunValue)
            p.registry.PutString(RegistryRoot::LocalMachine, kRun, u"Marlowen", u"\"" + kExe + u"\" /AutoRun:wxid_abc");
        // Both failures are set anew in every row, so one from an earlier row does not linger.
        p.tasks.failRegister = row.failRegister ? std::optional<String>(FromUtf8(*row.failRegister)) : std::nullopt;
        p.tasks.failDelete = row.failDelete ? std::optional<String>(FromUtf8(*row.failDelete)) : std::nullopt;
        // Only the failure of the operation this row performs counts, registering when enabling
        // and deleting when disabling.
        const std::optional<std::string> failure = row.enable ? row.failRegister : row.failDelete;
        try {
            SetAutoRun(row.account, row.enable);
            // Reached only when nothing was thrown, so it fails if an error was expected and did
            // not come.
            EXPECT_FALSE(failure) << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(U8(error.Message()), failure.value_or("<none>"));
        }
        EXPECT_EQ(TaskAccount(), row.task);
        EXPECT_FALSE(RunValue()) << "the old Run value goes, whatever the task did";
    }
}

TEST(AutoRunAccount, OnlyTheFirstArgumentNamesAnAccount)
{
    struct Case {
        std::vector<String> args;  // after the program
        // An empty optional means no account argument at all; an empty string means "/AutoRun:"
        // was given without a name. The two must stay distinct.
        std::optional<const char16_t*> account;
    } const cases[] = {
        {{u"/AutoRun:wxid_abc"}, u"wxid_abc"},
        {{u"/AUTORUN:WXID_ABC"}, u"WXID_ABC"},
        {{u"/autorun:wxid_abc"}, u"wxid_abc"},
        {{u"/AutoRun:abcdef:x"}, u"abcdef:x"},  // a colon in the name: found whole
        {{u"/AutoRun:"}, u""},
        {{u"/AutoRun"}, std::nullopt},
        {{u"AutoRun:wxid_abc"}, std::nullopt},
        {{u"x", u"/AutoRun:wxid_abc"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The program's path comes first, so the argument that may name an account is at index 1.
        // Behind "x" it is at index 2 and is ignored.
        std::vector<String> arguments{kExe};
        arguments.insert(arguments.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.empty() ? "no argument" : U8(c.args[0]));
        const std::optional<String> account = AutoRunAccount(arguments);
        ASSERT_EQ(account.has_value(), c.account.has_value());
        if (account) {
            EXPECT_EQ(U8(*account), U8(*c.account));
        }
    }
    EXPECT_EQ(AutoRunAccount({}), std::nullopt) << "not even the program";
}

namespace {

using T = Trustee;

// Builds an object whose access list exists, hence the false; true marks a NULL list, which grants
// everyone everything. An entry holds the trustee, the rights, whether it allows, and whether it
// is inherit-only.
ObjectSecurity Owned(Trustee owner, std::vector<AccessEntry> entries)
{
    return ObjectSecurity{owner, false, std::move(entries)};
}

// What Windows gives a folder of its own (Program Files) and what it gives the user's profile.
const ObjectSecurity kProtected = MemorySecurity::AdministratorsOnly();
const ObjectSecurity kUsers = MemorySecurity::UserMayChange();
// Users may add folders here. That is harmless above the exe's folder but not when the exe itself
// lies in the root.
const ObjectSecurity kRoot = MemorySecurity::DriveRoot();
// kModify has all the bits of kReadRun plus 0x10000, 0x100, 0x10, 0x4 and 0x2. The rows show
// 0x10000, 0x4 and 0x2 on the exe as replaceable when others hold them, and kModify as harmless
// when administrators do.
constexpr std::uint32_t kReadRun = 0x1200A9, kModify = 0x1301BF;

}  // namespace

// Each row changes one thing of a protected exe, folder, parent and root; "replaceable" is whether
// someone other than the administrators could then put another program in the exe's place.
TEST(OthersCanReplace, TheAccessListsOfTheExeAndEveryFolderAboveIt)
{
    using Security = std::optional<ObjectSecurity>;
    const Security root = kRoot;
    // A row that stops early takes the defaults below: protected exe, protected folders under a
    // drive root, and replaceable. Only rows expecting false have to spell out everything.
    struct Row {
        const char* what;
        // An empty optional stands for security that could not be read, which counts as
        // replaceable for the exe and for each folder.
        Security exe = kProtected;
        // The position matters. In the exe's own folder the right to add files (0x2) or folders
        // (0x4) is enough to make it replaceable; in a folder above, the same rights are not,
        // since they cannot move what is already there. Ownership and the rights to delete, to
        // delete children or to rewrite the access list count at every level.
        std::vector<Security> folders = {kProtected, kProtected, kRoot};  // the exe's folder first
        bool replaceable = true;
    } const rows[] = {
        {"all as in Program Files", kProtected, {kProtected, kProtected, kRoot}, false},
        {"an exe at a drive's root, where users may add folders", kProtected, {root}, true},
        {"a folder at a drive's root", kProtected, {kProtected, root}, false},
        {"no folder at all", kProtected, {}, true},
        {"a parent that cannot be read", kProtected, {kProtected, std::nullopt, root}, true},
        {"the root that cannot be read", kProtected, {kProtected, kProtected, std::nullopt}, true},
        {"the exe unreadable", std::nullopt, {kProtected, kProtected, root}, true},
        {"the folder unreadable", kProtected, {std::nullopt, kProtected, root}, true},
        {"the Desktop: the user may change all of it", kUsers, {kUsers, kUsers, root}, true},
        {"a NULL access list on the exe", ObjectSecurity{T::Administrators, true, {}}, {kProtected, kProtected, root},
         true},
        {"the exe owned by the user", Owned(T::Other, kProtected.entries), {kProtected, kProtected, root}, true},
        {"the folder owned by the user", kProtected, {Owned(T::Other, kProtected.entries), kProtected, root}, true},
        {"the exe owned by SYSTEM", Owned(T::System, kProtected.entries), {kProtected, kProtected, root}, false},
        {"the exe owned by TrustedInstaller", Owned(T::TrustedInstaller, {}), {kProtected, kProtected, root}, false},
        {"others may write the exe's data", Owned(T::Administrators, {{T::Other, 0x2, true, false}})},
        {"others may append to the exe", Owned(T::Administrators, {{T::Other, 0x4, true, false}})},
        {"others may delete the exe", Owned(T::Administrators, {{T::Other, 0x10000, true, false}})},
        {"others may rewrite the exe's access list", Owned(T::Administrators, {{T::Other, 0x40000, true, false}})},
        {"others may take the exe", Owned(T::Administrators, {{T::Other, 0x80000, true, false}})},
        {"generic write on the exe", Owned(T::Administrators, {{T::Other, 0x40000000, true, false}})},
        {"generic all on the exe", Owned(T::Administrators, {{T::Other, 0x10000000, true, false}})},
        {"others may read, run and change the exe's attributes",
         Owned(T::Administrators, {{T::Other, kReadRun | 0x100, true, false}}), {kProtected, kProtected, root}, false},
        {"administrators may modify the exe", Owned(T::Administrators, {{T::Administrators, kModify, true, false}}),
         {kProtected, kProtected, root}, false},
        {"a deny entry does not protect: another trustee's allow still counts",
         Owned(T::Administrators, {{T::Other, 0x2, false, false}, {T::Other, 0x2, true, false}})},
        {"a deny entry alone grants nothing", Owned(T::Administrators, {{T::Other, 0x1F01FF, false, false}}),
         {kProtected, kProtected, root}, false},
        {"others may add a file to the folder", kProtected,
         {Owned(T::Administrators, {{T::Other, 0x2, true, false}}), kProtected, root}},
        {"others may add a folder to the folder", kProtected,
         {Owned(T::Administrators, {{T::Other, 0x4, true, false}}), kProtected, root}},
        {"others may delete in the folder", kProtected,
         {Owned(T::Administrators, {{T::Other, 0x40, true, false}}), kProtected, root}},
        {"others may delete the folder", kProtected,
         {Owned(T::Administrators, {{T::Other, 0x10000, true, false}}), kProtected, root}},
        {"others may rewrite the folder's access list", kProtected,
         {Owned(T::Administrators, {{T::Other, 0x40000, true, false}}), kProtected, root}},
        {"an inherit-only grant on the folder applies to what it holds only", kProtected,
         {Owned(T::Administrators, {{T::Other, 0x10000000, true, true}}), kProtected, root}, false},
        {"others may delete in the parent: the folder can be moved away", kProtected,
         {kProtected, Owned(T::Administrators, {{T::Other, 0x40, true, false}}), root}},
        {"others may make folders in the parent (as on C:\\)", kProtected,
         {kProtected, Owned(T::Administrators, {{T::Other, 0x4 | 0x2, true, false}}), root}, false},
        {"the parent owned by the user", kProtected, {kProtected, Owned(T::Other, {}), root}},
        {"a folder the user made higher up (C:\\Tools)", kProtected, {kProtected, kProtected, kUsers, root}},
        {"others may delete a folder higher up", kProtected,
         {kProtected, kProtected, Owned(T::Administrators, {{T::Other, 0x10000, true, false}}), root}},
        {"others may re-permission a folder higher up", kProtected,
         {kProtected, kProtected, Owned(T::Administrators, {{T::Other, 0x40000, true, false}}), root}},
        {"others may delete in a folder higher up", kProtected,
         {kProtected, kProtected, Owned(T::Administrators, {{T::Other, 0x40, true, false}}), root}},
        {"the root owned by the user (a drive of the user's own)", kProtected, {kProtected, kProtected, kUsers}},
        {"others may write files into a folder higher up: nothing above the exe's folder moves", kProtected,
         {kProtected, kProtected, Owned(T::Administrators, {{T::Other, 0x40000000 | 0x2, true, false}}), root}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Judges only the lists handed in and touches no platform; which folders belong in them is
        // up to FoldersAbove, tested below.
        EXPECT_EQ(OthersCanReplace(row.exe, row.folders), row.replaceable);
    }
}

TEST(FoldersAbove, EveryFolderUpToTheVolumesRoot)
{
    using V = std::vector<std::string>;
    struct Case {
        const char16_t* path;
        V folders;
    } const cases[] = {
        {u"C:\\Program Files\\Quenbrook\\Quenbrook.exe", {"C:\\Program Files\\Quenbrook", "C:\\Program Files", "C:\\"}},
        {u"C:\\Quenbrook.exe", {"C:\\"}},
        {u"\\\\?\\D:\\a\\q.exe", {"D:\\a", "D:\\"}},
        {u"\\\\server\\share\\tools\\q.exe", {"\\\\server\\share\\tools", "\\\\server\\share\\"}},
        {u"\\\\?\\UNC\\server\\share\\q.exe", {"\\\\server\\share\\"}},
        {u"q.exe", {}},
        {u"\\\\server", {}},
    };
    for (const Case& c : cases) {
        V folders;
        // Nearest folder first, the same order OthersCanReplace expects.
        for (const String& folder : FoldersAbove(c.path))
            folders.push_back(U8(folder));
        EXPECT_EQ(folders, c.folders) << U8(c.path);
    }
}

// The rule over what the security source reads: every folder above the exe, and those above the
// path a junction on the way leads to.
TEST_F(AutoRunTest, ExeReplaceableByOthersLooksAtEveryFolderAboveAndWhereLinksLead)
{
    // Paths not in set keep the memory source's own answer. The two C:\Tools rows differ only in
    // the protection of C:\Tools itself, so that one folder above the exe's decides the result.
    struct Row {
        const char* what;
        String exe;
        std::vector<std::pair<String, std::optional<ObjectSecurity>>> set;
        // The path the exe really has once links are followed; when absent, the row sets none. The
        // two junction rows start from the same protected path, so only the folders behind the
        // link make the difference.
        std::optional<String> leadsTo;
        bool replaceable;
    } const rows[] = {
        {"Program Files", kExe, {}, {}, false},
        {"the Desktop", u"C:\\users\\li\\Desktop\\Quenbrook.exe", {}, {}, true},
        {"protected folders under C:\\Tools, which the user made", u"C:\\Tools\\Quenbrook\\Quenbrook.exe",
         {{u"C:\\Tools\\Quenbrook\\Quenbrook.exe", kProtected}, {u"C:\\Tools\\Quenbrook", kProtected}}, {}, true},
        {"C:\\Tools protected too", u"C:\\Tools\\Quenbrook\\Quenbrook.exe",
         {{u"C:\\Tools\\Quenbrook\\Quenbrook.exe", kProtected}, {u"C:\\Tools\\Quenbrook", kProtected},
          {u"C:\\Tools", kProtected}},
         {}, false},
        {"a junction in Program Files leading to the user's own folders", kExe, {},
         String(u"D:\\mine\\Quenbrook\\Quenbrook.exe"), true},
        {"a junction leading to protected folders", kExe,
         {{u"D:\\apps\\Quenbrook\\Quenbrook.exe", kProtected}, {u"D:\\apps\\Quenbrook", kProtected},
          {u"D:\\apps", kProtected}},
         String(u"D:\\apps\\Quenbrook\\Quenbrook.exe"), false},
        {"the real path in the long form", kExe, {}, String(u"\\\\?\\") + kExe, false},
        {"an exe whose real path cannot be read", kExe, {}, String(u"<unreadable>"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts over in each row, since lists, final paths and unreadable marks would otherwise
        // carry over.
        p.security = MemorySecurity();
        // Sets each listed path's security; an exe and its folder are separate entries, as on
        // disk.
        for (const auto& [path, security] : row.set)
            p.security.Set(path, security);
        // The marker is no path: it makes reading the real path fail, and the exe must then count
        // as replaceable even though its visible folders are protected.
        if (row.leadsTo && *row.leadsTo == u"<unreadable>")
            p.security.unreadable.insert(row.exe);
        else if (row.leadsTo)
            p.security.finalPaths[row.exe] = *row.leadsTo;
        EXPECT_EQ(ExeReplaceableByOthers(row.exe), row.replaceable);
    }
}

// The close with 开机自启动 checked: an exe the user could replace gets no task, one left by an
// earlier run goes, the user is told why and where the exe belongs; nothing else changes.
TEST_F(AutoRunTest, NoTaskForAnExeOthersCouldReplace)
{
    const String desktop = u"C:\\users\\li\\Desktop\\Quenbrook.exe";
    // Names both the folder the exe is in now and the one it belongs in, so a change to either
    // path has to be made here too.
    const std::string told =
        "没有设置开机自启动：Quenbrook.exe 所在的文件夹“C:\\users\\li\\Desktop”不是只有管理员才能更改，"
        "其他程序不用管理员权限就能替换其中的 Quenbrook.exe，而开机自启动会以管理员权限运行它。\r\n"
        "请把 Quenbrook.exe 放到只有管理员才能更改的文件夹“C:\\Program Files\\Quenbrook”中，从那里运行它，再勾选“开机自启动”。";
    // The rows share one task store: the first registers the task that the second must remove, the
    // third finds nothing to remove, and the last shows that a refusal has no lasting effect.
    struct Row {
        const char* what;
        String exe;
        std::optional<std::string> error;
        std::string task;
    } const rows[] = {
        {"Program Files", kExe, std::nullopt, "wxid_abc"},
        {"the Desktop: the task of the earlier close goes", desktop, told, "<none>"},
        {"the Desktop again: told again, still no task", desktop, told, "<none>"},
        {"back in Program Files", kExe, std::nullopt, "wxid_abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // SetAutoRun takes no path; it uses that of the running program, so moving the exe is
        // simulated here.
        p.process.exePath = row.exe;
        std::optional<std::string> error;
        try {
            // Enables each time, so a missing task afterwards comes from the refusal and not from
            // switching autorun off.
            SetAutoRun(u"wxid_abc", true);
        } catch (const EAutoRunRefused& refused) {
            // Only a refusal is caught; any other exception fails the test.
            error = U8(refused.Message());
        }
        EXPECT_EQ(error, row.error);
        if (row.task == "<none>")
            EXPECT_EQ(p.tasks.tasks.count(kAutoRunTaskName), 0u);
        else
            EXPECT_EQ(TaskAccount(), row.task);
    }

    // A folder made by hand in Program Files that the user was given to change is no safe place.
    p.security.Set(u"C:\\Program Files\\Quenbrook", MemorySecurity::UserMayChange());
    p.process.exePath = kExe;
    EXPECT_THROW(SetAutoRun(u"wxid_abc", true), EAutoRunRefused);
    // The last row left a task registered, so this also shows that the refusal removes it.
    EXPECT_EQ(p.tasks.tasks.count(kAutoRunTaskName), 0u);
    // Turning autorun off never asks.
    EXPECT_NO_THROW(SetAutoRun(u"wxid_abc", false));
}
