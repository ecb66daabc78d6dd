// Faults on the real file system while the program works: files and month folders that go away
// or are held open by another handle during a batch, a settings file held open without sharing at
// start-up and at close, and paths around the 260-character limit. The tree changes at a chosen
// moment through a file-system service that hands every call to the Win32 one and strikes once,
// right after the call named; the windows are driven as in the other program tests.
#include <algorithm>
#include <functional>

#include "platform/win32/SystemError.h"
#include "tests/windows/ProgramFixture.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;

// The real file system, with one fault that runs right after a chosen call on a chosen path.
class StrikingFileSystem : public FileSystemService {
public:
    explicit StrikingFileSystem(FileSystemService& real) : real_(real) {}

    void StrikeAfter(const char* call, const String& path, std::function<void()> fault)
    {
        call_ = call;
        path_ = path;
        fault_ = std::move(fault);
    }

    bool DirectoryExists(const String& path) override
    {
        return After("DirectoryExists", path, real_.DirectoryExists(path));
    }
    bool FileExists(const String& path) override { return After("FileExists", path, real_.FileExists(path)); }
    std::vector<DirEntry> FindEntries(const String& path) override
    {
        return After("FindEntries", path, real_.FindEntries(path));
    }
    std::uint32_t GetAttributes(const String& path) override
    {
        return After("GetAttributes", path, real_.GetAttributes(path));
    }
    std::unique_ptr<HeldFolder> HoldFolder(const String& path) override
    {
        std::unique_ptr<HeldFolder> held = After("HoldFolder", path, real_.HoldFolder(path));
        if (!held)
            return held;
        return std::make_unique<StrikingHeldFolder>(*this, std::move(held), path);
    }
    std::optional<FileIdentity> FolderIdentity(const String& path) override
    {
        return After("FolderIdentity", path, real_.FolderIdentity(path));
    }
    bool PlainFolderExists(const String& path) override
    {
        return After("PlainFolderExists", path, real_.PlainFolderExists(path));
    }
    Bytes ReadAllBytes(const String& path) override { return After("ReadAllBytes", path, real_.ReadAllBytes(path)); }
    void WriteAllBytes(const String& path, const Bytes& data) override
    {
        real_.WriteAllBytes(path, data);
        Strike("WriteAllBytes", path);
    }
    void CreateFolder(const String& path) override
    {
        real_.CreateFolder(path);
        Strike("CreateFolder", path);
    }

private:
    class StrikingHeldFolder : public HeldFolder {
    public:
        StrikingHeldFolder(StrikingFileSystem& fs, std::unique_ptr<HeldFolder> real, String path)
            : fs_(fs), real_(std::move(real)), path_(std::move(path))
        {
        }
        std::vector<DirEntry> Entries() override { return fs_.After("Entries", path_, real_->Entries()); }
        EntryWriteResult WriteEntry(const String& name, const WordChange& change) override
        {
            return fs_.After("WriteEntry", path_ + u"\\" + name, real_->WriteEntry(name, change));
        }

    private:
        StrikingFileSystem& fs_;
        std::unique_ptr<HeldFolder> real_;
        const String path_;
    };

    template <typename Result>
    Result After(const char* call, const String& path, Result result)
    {
        Strike(call, path);
        return result;
    }
    void Strike(const char* call, const String& path)
    {
        if (!fault_ || call_ != call || path_ != path)
            return;
        const std::function<void()> fault = std::move(fault_);
        fault_ = nullptr;
        fault();
    }

    FileSystemService& real_;
    std::string call_;
    String path_;
    std::function<void()> fault_;
};

// With the "\\?\" prefix the system takes a path of any length, on every version of Windows.
std::wstring Unlimited(const String& path) { return L"\\\\?\\" + W(path); }

void MakeFileAnyLength(const String& path, DWORD attributes)
{
    const UniqueFileHandle file(::CreateFileW(Unlimited(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
    ::SetFileAttributesW(Unlimited(path).c_str(), attributes);
}

// A folder and the files directly in it, whatever their length or attributes.
void RemoveFolder(const String& folder)
{
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(::FindFirstFileW((Unlimited(folder) + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring child = Unlimited(folder) + L"\\" + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(search.Get(), &found));
    }
    ::RemoveDirectoryW(Unlimited(folder).c_str());
}

DWORD KeptBitsOf(const String& path)
{
    const DWORD word = ::GetFileAttributesW(Unlimited(path).c_str());
    return word == INVALID_FILE_ATTRIBUTES ? word : word & (RO | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

// The text as the error box shows it: the system's reasons in Chinese end in their own full stop.
String Boxed(const String& text) { return text.back() == u'\u3002' ? text : text + u"."; }

std::string Summary(int folders, int files)
{
    return ToUtf8(u"已处理 \r\r文件夹：" + IntToStr(folders) + u" 个\r文件：" + IntToStr(files) + u" 个文件");
}

class ProgramFaultTest : public ProgramTest {
protected:
    StrikingFileSystem striking{real.fs};

    ProgramFaultTest()
    {
        Services services = Platform();
        services.fs = &striking;
        SetPlatform(services);
    }

    std::string LastBox() const { return dialogs.boxes.empty() ? "<no box>" : U8(dialogs.boxes.back().text); }
};

}  // namespace

TEST_F(ProgramFaultTest, TheTreeChangesWhileTheBatchRuns)
{
    const String files = AddAccount(u"wxid_fault", {u"2023-04", u"2023-05"});
    const String a = files + u"\\2023-04", b = files + u"\\2023-05";
    const String a1 = a + u"\\1.txt", a2 = a + u"\\2.txt", b1 = b + u"\\1.txt", b2 = b + u"\\2.txt";
    const String renamed = a + u"\\2 改名.txt";
    Start();
    Show();
    Click(rb_AllYearMonths);
    ASSERT_TRUE(Checked(chk_ReadOnly));

    UniqueFileHandle holder;
    const String movedB = b + u" 旧";
    const auto gone = [](int files) { return ToUtf8(u"\r\r" + IntToStr(files) + u" 个文件在处理时已不存在"); };
    struct Case {
        const char* name;
        const char* call;  // the fault strikes right after this call on this path
        String after;
        std::function<void()> fault;
        std::string box;    // the run's only box: its summary
        DWORD a1, a2, b1, b2;  // read-only, hidden and system bits after it, or INVALID_FILE_ATTRIBUTES: gone
    } const cases[] = {
        {"a file removed before its turn", "Entries", a,
         [&] {
             ::SetFileAttributesW(W(a2).c_str(), FILE_ATTRIBUTE_NORMAL);
             ::DeleteFileW(W(a2).c_str());
         },
         Summary(2, 3) + gone(1), 0, INVALID_FILE_ATTRIBUTES, 0, 0},
        {"a file renamed before its turn", "Entries", a, [&] { ::MoveFileW(W(a2).c_str(), W(renamed).c_str()); },
         Summary(2, 3) + gone(1), 0, INVALID_FILE_ATTRIBUTES, 0, 0},
        // Attribute access is no read or write access: a handle that shares nothing does not stop it.
        {"a file held open without sharing", "Entries", a,
         [&] {
             holder.Reset(::CreateFileW(W(a2).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
             ASSERT_TRUE(holder);
         },
         Summary(2, 4), 0, 0, 0, 0},
        {"a month folder removed between the folder list and its hold", "FindEntries", files,
         [&] { RemoveFolder(b); }, Summary(1, 2), 0, 0, INVALID_FILE_ATTRIBUTES, INVALID_FILE_ATTRIBUTES},
        {"a month folder removed after its listing", "Entries", b, [&] { RemoveFolder(b); },
         Summary(2, 2) + gone(2), 0, 0, INVALID_FILE_ATTRIBUTES, INVALID_FILE_ATTRIBUTES},
        {"the first month folder removed after its listing", "Entries", a, [&] { RemoveFolder(a); },
         Summary(2, 2) + gone(2), INVALID_FILE_ATTRIBUTES, INVALID_FILE_ATTRIBUTES, 0, 0},
        // Held, the folder is written wherever it went; nothing comes to its path.
        {"a month folder renamed away after its first write", "WriteEntry", b1,
         [&] { ASSERT_TRUE(::MoveFileW(W(b).c_str(), W(movedB).c_str())); }, Summary(2, 4), 0, 0,
         INVALID_FILE_ATTRIBUTES, INVALID_FILE_ATTRIBUTES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder.Reset();
        ::SetFileAttributesW(W(renamed).c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(W(renamed).c_str());
        for (const String& month : {a, b})
            ::CreateDirectoryW(W(month).c_str(), nullptr);
        for (const String& file : {a1, a2, b1, b2})
            scratch.MakeFile(file.substr(scratch.Path().size() + 1), "x", RO | FILE_ATTRIBUTE_ARCHIVE);
        dialogs.boxes.clear();

        striking.StrikeAfter(c.call, c.after, c.fault);
        Click(btn_DelAttributes);
        striking.StrikeAfter("", u"", nullptr);

        ASSERT_EQ(dialogs.boxes.size(), 1u) << "the summary alone\n" << Boxes();
        EXPECT_EQ(LastBox(), c.box);
        EXPECT_EQ(U8(dialogs.boxes[0].caption), U8(u"处理完毕"));
        EXPECT_EQ(dialogs.boxes[0].flags, 0x40u);
        EXPECT_EQ(KeptBitsOf(a1), c.a1);
        EXPECT_EQ(KeptBitsOf(a2), c.a2);
        EXPECT_EQ(KeptBitsOf(b1), c.b1);
        EXPECT_EQ(KeptBitsOf(b2), c.b2);
        if (::GetFileAttributesW(W(renamed).c_str()) != INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(KeptBitsOf(renamed), RO) << "the renamed file is nobody's business";
        }
        if (::GetFileAttributesW(W(movedB).c_str()) != INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(KeptBitsOf(movedB + u"\\1.txt"), 0u);
            EXPECT_EQ(KeptBitsOf(movedB + u"\\2.txt"), 0u) << "written through the held folder";
            RemoveFolder(movedB);
        }
    }
    holder.Reset();
}

TEST_F(ProgramFaultTest, SettingsFileHeldOpenWithoutSharing)
{
    AddAccount(u"wxid_first");
    const String ini = SettingsFileNameFor(Win32Process().ExePath());
    const std::string content = "\xEF\xBB\xBF[Main]\r\nHide=1\r\n[其他]\r\n键=值\r\n";
    const String cannotOpen = u"无法打开文件“" + ini + u"”\r\n";
    const String cannotCreate = u"无法写入文件“" + ini + u"”\r\n";
    const String shared = SystemErrorMessage(ERROR_SHARING_VIOLATION);

    struct Case {
        const char* name;
        bool heldAtStart;
        String startBox;  // empty: none
    } const cases[] = {
        // Reading the file for its encoding fails: the rest of the start-up is skipped, the
        // window comes up with its designed choices.
        {"held from the start", true, Boxed(cannotOpen + shared)},
        {"held at close only", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iniFile.Write(content);
        UniqueFileHandle holder;
        auto hold = [&] {
            holder.Reset(::CreateFileW(W(ini).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(holder);
        };
        if (c.heldAtStart)
            hold();
        Start();
        Show();
        EXPECT_EQ(U8(dialogs.boxes.empty() ? u"" : dialogs.boxes.back().text), U8(c.startBox));
        EXPECT_TRUE(::IsWindowVisible(F().Handle())) << "the start-up goes on to the window";
        EXPECT_EQ(Checked(chk_Hide), !c.heldAtStart) << "the settings apply only when they can be read";
        if (!c.heldAtStart)
            hold();

        // The user's change, then a close that cannot save it: reported once, and the end.
        Click(chk_System);
        dialogs.boxes.clear();
        ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
        ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
        const String closeBox = dialogs.boxes[0].text;
        // At close the program replaces the file; whether the system calls a handle that shares
        // nothing a sharing violation or a denied access is its business.
        const String expectedStart = c.heldAtStart ? cannotOpen : cannotCreate;
        EXPECT_EQ(U8(closeBox.substr(0, expectedStart.size())), U8(expectedStart)) << U8(closeBox);
        EXPECT_TRUE(closeBox == Boxed(expectedStart + shared) ||
                    closeBox == Boxed(expectedStart + SystemErrorMessage(ERROR_ACCESS_DENIED)))
            << U8(closeBox);
        EXPECT_EQ(dialogs.boxes[0].flags, 0x10u);
        EXPECT_TRUE(Ended()) << "the program ends as asked";
        EXPECT_TRUE(F().Closed());
        holder.Reset();
        EXPECT_EQ(iniFile.Content().value_or("<no file>"), content) << "the file is as it was";
        Stop();
    }
}

TEST_F(ProgramFaultTest, PathsOfAnyLength)
{
    // An account name that brings its month folder to 250 characters, and files in it whose
    // paths are 259, 260, 261 and 275 characters long; a second account whose month folder is 260.
    // Wine says it is Windows 7, where the system itself refuses such paths in their plain form.
    const String fileDirStart = root + u"\\";
    const String monthTail = u"\\FileStorage\\File\\2023-05";
    auto accountFor = [&](std::size_t monthLength) {
        return u"wxid_" + String(monthLength - fileDirStart.size() - monthTail.size() - 5, u'm');
    };
    const String shortAccount = accountFor(250), longAccount = accountFor(260);
    ASSERT_LE(longAccount.size(), 255u) << "the scratch folder's path is too long for this test";
    for (const String& account : {shortAccount, longAccount}) {
        String dir = root + u"\\" + account;
        for (const String part : {u"", u"\\FileStorage", u"\\FileStorage\\File", u"\\FileStorage\\File\\2023-05"})
            ::CreateDirectoryW(Unlimited(dir + part).c_str(), nullptr);
    }
    const String shortMonth = root + u"\\" + shortAccount + monthTail;
    const String longMonth = root + u"\\" + longAccount + monthTail;
    ASSERT_EQ(shortMonth.size(), 250u);
    ASSERT_EQ(longMonth.size(), 260u);
    auto fileOfLength = [&](std::size_t length) { return shortMonth + u"\\" + String(length - 251, u'f'); };
    const std::vector<String> shortFiles = {fileOfLength(259), fileOfLength(260), fileOfLength(261),
                                            fileOfLength(275)};
    const String inLongMonth = longMonth + u"\\a.txt";

    struct Case {
        const char* name;
        String account;
        std::vector<String> files;  // in listing order
    } const cases[] = {
        {"files of 259 to 275 characters", shortAccount, shortFiles},
        {"a month folder of 260 characters", longAccount, {inLongMonth}},
    };
    Start();
    Show();
    Click(rb_LastYearMonth);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const String& file : c.files)
            MakeFileAnyLength(file, RO | FILE_ATTRIBUTE_ARCHIVE);
        const auto& accounts = Items();
        const auto at = std::find(accounts.begin(), accounts.end(), c.account);
        ASSERT_NE(at, accounts.end()) << "the account is listed";
        PickEntry(static_cast<int>(at - accounts.begin()));
        dialogs.boxes.clear();
        Click(btn_DelAttributes);

        ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
        EXPECT_EQ(LastBox(), Summary(1, static_cast<int>(c.files.size()))) << "every file is done, with no error";
        for (const String& file : c.files)
            EXPECT_EQ(KeptBitsOf(file), 0u) << file.size();
    }
    Stop();
    // The scratch folder's own clean-up knows no "\\?\" prefix.
    for (const String& account : {shortAccount, longAccount}) {
        const String dir = root + u"\\" + account;
        RemoveFolder(dir + monthTail);
        for (const char16_t* part : {u"\\FileStorage\\File", u"\\FileStorage", u""})
            ::RemoveDirectoryW(Unlimited(dir + part).c_str());
    }
}
