// The file-system service where the system's plain rules would miss: names ending in a dot or a
// blank, a settings file that is a symbolic link, two programs saving the same new file at
// once, and the path-length limit of the Windows version the program runs on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Exception.h"
#include "platform/FileUtils.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Process.h"
#include "tests/windows/ScratchFolder.h"
#include "tests/windows/Wine.h"

namespace {

const char* const kSaverFolder = "QB_CONCURRENT_SAVE_FOLDER";
const char* const kSaverGo = "QB_CONCURRENT_SAVE_GO";
constexpr int kNewFiles = 300;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::wstring Exact(const String& path) { return L"\\\\?\\" + W(path); }

// Made and removed through the "\\?\" form: the plain one would drop the trailing dot or blank.
void MakeExactFile(const String& path, const std::string& content, DWORD attributes)
{
    {
        const UniqueFileHandle file(::CreateFileW(Exact(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file) << ToUtf8(path);
        DWORD written = 0;
        ::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    }
    ::SetFileAttributesW(Exact(path).c_str(), attributes);
}

DWORD ExactAttributes(const String& path) { return ::GetFileAttributesW(Exact(path).c_str()); }


// A symbolic link as a user or another program would make it: on Windows with the system call,
// under Wine (whose CreateSymbolicLinkW makes nothing) with the host's own ln. Empty when made,
// else why not.
std::string MakeSymbolicLink(const String& link, const String& target)
{
    if (!RunningOnWine()) {
        const bool made = ::CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), 0x2 /* unprivileged */) ||
                          ::CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), 0);
        return made ? "" : "CreateSymbolicLinkW failed with " + std::to_string(::GetLastError());
    }
    const auto unixName = WineExport<char*(CDECL*)(LPCWSTR)>("wine_get_unix_file_name");
    if (!unixName)
        return "no wine_get_unix_file_name";
    auto take = [&](const String& path) {
        char* name = unixName(W(path).c_str());
        const std::string text = name ? name : "";
        ::HeapFree(::GetProcessHeap(), 0, name);
        return text;
    };
    const std::string command = "/bin/ln -s \"" + take(target) + "\" \"" + take(link) + "\"";
    std::wstring line = W(FromUtf8(command));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
        return command + ": CreateProcessW failed with " + std::to_string(::GetLastError());
    const UniqueKernelHandle process(child.hProcess);
    ::CloseHandle(child.hThread);
    // Wine cannot wait for a host process: the link is looked for until it is there.
    ::WaitForSingleObject(process.Get(), 30000);
    for (int look = 0; look < 100; ++look) {
        if (::GetFileAttributesW(W(link).c_str()) != INVALID_FILE_ATTRIBUTES)
            return "";
        ::Sleep(50);
    }
    return command + ": no link made";
}

// Whether the path names a symbolic link itself, as the host or the system sees it.
bool IsSymbolicLink(const String& path)
{
    if (!RunningOnWine()) {
        const DWORD word = ::GetFileAttributesW(W(path).c_str());
        return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_REPARSE_POINT);
    }
    // Wine follows the link for every Win32 call; the final path shows whether there was one.
    const UniqueFileHandle file(::CreateFileW(W(path).c_str(), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    wchar_t final[1024];
    const DWORD length = file ? ::GetFinalPathNameByHandleW(file.Get(), final, 1024, 0) : 0;
    const std::wstring resolved(final, length);
    return length > 0 && resolved != L"\\\\?\\" + W(path);
}

class Win32FileSystemEdgeTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    Win32FileSystem fs;
    const Services previous = Platform();

    // The path checks reach the file system through the platform.
    Win32FileSystemEdgeTest()
    {
        Services services = previous;
        services.fs = &fs;
        SetPlatform(services);
    }
    ~Win32FileSystemEdgeTest() override { SetPlatform(previous); }
};

}  // namespace

// Names the system's plain path rules would change: each call reaches exactly the listed entry.
TEST_F(Win32FileSystemEdgeTest, NamesEndingInADotOrABlankAreReachedExactly)
{
    const String names[] = {u"a.txt", u"dot.", u"blank ", u"twin", u"twin.", u"dots..", u"z.txt"};
    for (const String& name : names)
        MakeExactFile(dir / name, "x", FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(ExactAttributes(dir / u"dot.") & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))
        << "the file system here keeps such names";

    std::vector<String> listed;
    for (const DirEntry& entry : fs.FindEntries(dir.Path()))
        if (!entry.IsDirectory())
            listed.push_back(entry.name);
    ASSERT_EQ(listed.size(), std::size(names));

    for (const String& name : listed) {
        SCOPED_TRACE(ToUtf8(name));
        const String path = dir / name;
        EXPECT_TRUE(fs.FileExists(path));
        CheckFilePath(path);  // the path checks take such names as they are
        const std::uint32_t word = fs.GetAttributes(path);
        ASSERT_NE(word, INVALID_FILE_ATTRIBUTES_WORD);
        EXPECT_EQ(word & FILE_ATTRIBUTE_READONLY, static_cast<std::uint32_t>(FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(fs.SetAttributes(path, word & ~FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(ExactAttributes(path) & FILE_ATTRIBUTE_READONLY, 0u) << "this very entry changed";
        // "twin" and "twin." are two files: clearing one leaves the other alone.
        if (name == u"twin") {
            EXPECT_NE(ExactAttributes(dir / u"twin.") & FILE_ATTRIBUTE_READONLY, 0u);
        }
    }
    for (const String& name : names)
        ::DeleteFileW(Exact(dir / name).c_str());
}

// Below Windows 10 the path checks refuse paths of 260 characters or more, with their own text.
TEST_F(Win32FileSystemEdgeTest, PathLengthLimitComesWithTheWindowsVersion)
{
    const String folder = dir.Path();
    ASSERT_LT(folder.size(), 200u);
    const String longName = String(260 - folder.size() - 1, u'f');
    const String longFile = folder + u"\\" + longName;
    ASSERT_EQ(longFile.size(), 260u);
    MakeExactFile(longFile, "x", FILE_ATTRIBUTE_NORMAL);
    const String shortFile = dir.MakeFile(u"short.txt");

    struct Case {
        const char* system;
        unsigned long major;
        bool limited;
    } const cases[] = {
        {"Windows 7 and 8.1", 6, true},
        {"Windows Vista", 6, true},
        {"Windows XP", 5, true},
        {"Windows 10 and 11", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        Win32FileSystem version(c.major);
        EXPECT_EQ(version.PathLengthLimited(), c.limited);
        Services services = previous;
        services.fs = &version;
        SetPlatform(services);
        EXPECT_NO_THROW(CheckFilePath(shortFile));
        try {
            CheckFilePath(longFile);
            EXPECT_FALSE(c.limited) << "a path of 260 characters passed the check";
        } catch (const EPathTooLongException& e) {
            EXPECT_TRUE(c.limited) << e.what();
            EXPECT_EQ(ToUtf8(e.Message()), "The specified path is too long\r\n[" + ToUtf8(longFile) + "]");
        }
    }
    ::DeleteFileW(Exact(longFile).c_str());
}

TEST_F(Win32FileSystemEdgeTest, ASettingsFileThatIsALinkStaysALink)
{
    const String target = dir.MakeDir(u"elsewhere") + u"\\Quenbrook.ini";
    dir.MakeFile(u"elsewhere\\Quenbrook.ini", "old", FILE_ATTRIBUTE_HIDDEN);
    const String link = dir / u"Quenbrook.ini";
    const std::string notMade = MakeSymbolicLink(link, target);
    if (!notMade.empty())
        GTEST_SKIP() << "no symbolic link can be made here: " << notMade;
    ASSERT_TRUE(IsSymbolicLink(link));

    for (const char* content : {"first save", "second save"}) {
        SCOPED_TRACE(content);
        fs.WriteAllBytes(link, BytesOf(content));
        EXPECT_TRUE(IsSymbolicLink(link)) << "the link was replaced by a plain file";
        EXPECT_EQ(fs.ReadAllBytes(target), BytesOf(content)) << "the save reached the link's target";
        EXPECT_NE(::GetFileAttributesW(W(target).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    }
}

// Run as a child by the test below: the first save of each of a row of files that do not exist
// yet, while the other child does the same; both start at the parent's word.
TEST(Win32FileSystemEdge, ChildSavesNewFiles)
{
    const char* folder = std::getenv(kSaverFolder);
    const char* go = std::getenv(kSaverGo);
    if (!folder || !go)
        GTEST_SKIP() << "only run as a child of TwoProgramsSavingANewFileAtOnceBothSucceed";
    const UniqueKernelHandle start(::OpenEventA(SYNCHRONIZE, FALSE, go));
    ASSERT_TRUE(start);
    ASSERT_EQ(::WaitForSingleObject(start.Get(), 60000), WAIT_OBJECT_0);
    Win32FileSystem fs;
    const Bytes content = BytesOf("[Main]\r\nfrom=" + std::to_string(::GetCurrentProcessId()) + "\r\n");
    for (int file = 0; file < kNewFiles; ++file) {
        const String path = FromUtf8(folder) + u"\\Quenbrook" + IntToStr(file) + u".ini";
        try {
            fs.WriteAllBytes(path, content);
        } catch (const Exception& e) {
            FAIL() << "file " << file << ": " << e.what();
        }
    }
}

TEST(Win32FileSystemEdge, TwoProgramsSavingANewFileAtOnceBothSucceed)
{
    if (std::getenv(kSaverFolder))
        GTEST_SKIP() << "the child does not start children";
    ScratchFolder dir;
    const std::string goName = "QbConcurrentSave-" + std::to_string(::GetCurrentProcessId());
    const UniqueKernelHandle go(::CreateEventA(nullptr, TRUE, FALSE, goName.c_str()));
    ASSERT_TRUE(go);

    ::SetEnvironmentVariableA(kSaverFolder, ToUtf8(dir.Path()).c_str());
    ::SetEnvironmentVariableA(kSaverGo, goName.c_str());
    std::vector<UniqueKernelHandle> children;
    for (int i = 0; i < 2; ++i) {
        std::wstring line = L"qb_windows_tests --gtest_filter=Win32FileSystemEdge.ChildSavesNewFiles";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        if (::CreateProcessW(W(Win32Process().ExePath()).c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &child)) {
            ::CloseHandle(child.hThread);
            children.emplace_back(child.hProcess);
        }
    }
    ::SetEnvironmentVariableA(kSaverFolder, nullptr);
    ::SetEnvironmentVariableA(kSaverGo, nullptr);
    ASSERT_EQ(children.size(), 2u);
    ::Sleep(1000);  // both wait for the word by now
    ::SetEvent(go.Get());

    for (const UniqueKernelHandle& child : children) {
        ASSERT_EQ(::WaitForSingleObject(child.Get(), 120000), WAIT_OBJECT_0);
        DWORD code = 1;
        ::GetExitCodeProcess(child.Get(), &code);
        EXPECT_EQ(code, 0u) << "a save failed; the child's output above names it";
    }
    Win32FileSystem fs;
    for (int file = 0; file < kNewFiles; ++file) {
        const Bytes saved = fs.ReadAllBytes(dir / (u"Quenbrook" + IntToStr(file) + u".ini"));
        EXPECT_EQ(std::string(saved.begin(), saved.end()).rfind("[Main]\r\nfrom=", 0), 0u) << "one whole save";
    }
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(::FindFirstFileW(W(dir / u"*.~qb*").c_str(), &found));
    EXPECT_FALSE(search) << "a temporary file was left behind";
}
