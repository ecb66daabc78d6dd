// The file-system service where the system's plain rules would miss: names ending in a dot or a
// blank, a settings file that is a symbolic link, two programs saving the same new file at
// once, and paths of any length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "text/Exception.h"
#include "platform/FileUtils.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Process.h"
#include "tests/windows/HeldWrite.h"
#include "tests/windows/ScratchFolder.h"
#include "tests/windows/SymbolicLinks.h"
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
        ASSERT_EQ(WriteWord(fs, path, word & ~FILE_ATTRIBUTE_READONLY), EntryWrite::Done);
        EXPECT_EQ(ExactAttributes(path) & FILE_ATTRIBUTE_READONLY, 0u) << "this very entry changed";
        // "twin" and "twin." are two files: clearing one leaves the other alone.
        if (name == u"twin") {
            EXPECT_NE(ExactAttributes(dir / u"twin.") & FILE_ATTRIBUTE_READONLY, 0u);
        }
    }
    for (const String& name : names)
        ::DeleteFileW(Exact(dir / name).c_str());
}

// Every call of the service takes paths of any length, on every Windows: Wine says it is
// Windows 7, which refuses them in their plain form.
TEST_F(Win32FileSystemEdgeTest, PathsOfAnyLength)
{
    const String folder = dir.Path();
    ASSERT_LT(folder.size(), 200u);
    // A month folder of 262 characters and a file in it of 275.
    const String month = folder + u"\\" + String(262 - folder.size() - 1, u'm');
    ASSERT_EQ(month.size(), 262u);
    ASSERT_TRUE(::CreateDirectoryW(Exact(month).c_str(), nullptr));
    const String file = month + u"\\" + String(275 - month.size() - 1, u'f');
    ASSERT_EQ(file.size(), 275u);
    MakeExactFile(file, "x", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    const String settings = month + u"\\Quenbrook.ini";

    EXPECT_TRUE(fs.DirectoryExists(month));
    EXPECT_TRUE(fs.PlainFolderExists(month));
    EXPECT_EQ(GetFiles(month), std::vector<String>{file});
    EXPECT_NO_THROW(CheckFilePath(file));
    const std::uint32_t word = CheckFileAndGetAttributes(file);
    ASSERT_NE(word, INVALID_FILE_ATTRIBUTES_WORD);
    EXPECT_EQ(WriteWord(fs, file, word & ~FILE_ATTRIBUTE_READONLY), EntryWrite::Done);
    EXPECT_EQ(ExactAttributes(file) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NO_THROW(fs.WriteAllBytes(settings, BytesOf("saved")));
    EXPECT_EQ(fs.ReadAllBytes(settings), BytesOf("saved"));
    for (const String& made : {file, settings})
        ::DeleteFileW(Exact(made).c_str());
    ::RemoveDirectoryW(Exact(month).c_str());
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
