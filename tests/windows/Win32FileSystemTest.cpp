// The file-system service against the real file system (Wine's, in this tier).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "text/Exception.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32FileSystem.h"
#include "tests/windows/ScratchFolder.h"
#include "tests/windows/SymbolicLinks.h"
#include "tests/windows/HeldWrite.h"

namespace {

// Read-only, hidden and system survive a round trip everywhere; Wine reads the archive bit as
// always set and drops bits such as 0x2000, so exact words are the native tier's business.
constexpr std::uint32_t kKeptBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Asks the system directly, not the service, so a leftover file shows even if the service's own
// listing were wrong. Folders are left out, "." and ".." among them, and the names are sorted so
// that two results can be compared with ==. A folder that cannot be searched gives an empty list.
std::vector<String> FileNamesIn(const String& folder)
{
    std::vector<String> names;
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(::FindFirstFileW(W(folder + u"\\*").c_str(), &found));
    if (search) {
        // FindFirstFileW has already filled in the first entry, so it is handled before the next
        // one is asked for.
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(S(found.cFileName));
        } while (::FindNextFileW(search.Get(), &found));
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ContentOf(const String& path)
{
    Win32FileSystem fs;
    return fs.ReadAllBytes(path);
}

// A text shorter than the prefix is simply unequal; compare() cuts the range at the end of the
// text.
bool StartsWith(const String& text, const String& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

class Win32FileSystemTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    Win32FileSystem fs;
};

TEST_F(Win32FileSystemTest, AttributeWordsRoundTripThroughRealFiles)
{
    const String file = dir.MakeFile(u"received.docx");
    // 0 after 0x27: a word of no bits clears them all, it does not leave them as they were.
    const std::uint32_t words[] = {0x1, 0x2, 0x4, 0x21, 0x22, 0x27, 0x0, 0x20};
    // All words go to the same file, so each write starts from the word before it: 0x2 after 0x1
    // also shows that a read-only file still accepts a new word. Only the kept bits are compared,
    // so 0x21 counts as 0x1 and 0x20 as 0x0.
    for (const std::uint32_t word : words) {
        SCOPED_TRACE(word);
        ASSERT_EQ(WriteWord(fs, file, word), EntryWrite::Done);
        const std::uint32_t read = fs.GetAttributes(file);
        ASSERT_NE(read, INVALID_FILE_ATTRIBUTES_WORD);
        EXPECT_EQ(read & kKeptBits, word & kKeptBits);
        EXPECT_EQ(read & FILE_ATTR_DIRECTORY, 0u);
        // What the service reads is what the system reports.
        EXPECT_EQ(read, ::GetFileAttributesW(W(file).c_str()));
    }
}

TEST_F(Win32FileSystemTest, AttributesOfFoldersAndMissingPaths)
{
    const String folder = dir.MakeDir(u"2024-05");
    EXPECT_NE(fs.GetAttributes(folder) & FILE_ATTR_DIRECTORY, 0u);
    // A missing file, a missing folder above it and an empty path all give the same marker word
    // instead of an exception.
    EXPECT_EQ(fs.GetAttributes(dir / u"missing.txt"), INVALID_FILE_ATTRIBUTES_WORD);
    EXPECT_EQ(fs.GetAttributes(dir / u"missing\\file.txt"), INVALID_FILE_ATTRIBUTES_WORD);
    EXPECT_EQ(fs.GetAttributes(u""), INVALID_FILE_ATTRIBUTES_WORD);
    EXPECT_EQ(WriteWord(fs, dir / u"missing.txt", 0x20), EntryWrite::Gone);
    // A file's word is never written to a folder that has taken the file's place.
    EXPECT_EQ(WriteWord(fs, folder, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), EntryWrite::Gone);
    // The result Gone alone would not show that the folder was left alone, so its own bits are
    // read back.
    EXPECT_EQ(fs.GetAttributes(folder) & kKeptBits, 0u);
}

TEST_F(Win32FileSystemTest, ExistenceOfFilesAndFolders)
{
    const String file = dir.MakeFile(u"photo.jpg");
    // Hidden and system files must count as existing like any other.
    const String hidden = dir.MakeFile(u"hidden.dat", "x", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const String folder = dir.MakeDir(u"WeChat Files");
    const String chinese = dir.MakeDir(u"微信文件");
    struct Case {
        String path;
        bool file;
        bool folder;
    } const cases[] = {
        {file, true, false},
        {hidden, true, false},
        {folder, false, true},
        {chinese, false, true},
        {folder + u"\\", false, true},
        {dir / u"WECHAT FILES", false, true},  // names compare without case
        {dir / u"missing", false, false},
        {dir / u"missing\\photo.jpg", false, false},
        {u"", false, false},
    };
    // Both questions are put to every path, so a file must also be denied as a folder and the
    // other way round. A trailing backslash still names the folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        EXPECT_EQ(fs.FileExists(c.path), c.file);
        EXPECT_EQ(fs.DirectoryExists(c.path), c.folder);
    }
}

// Reading through a symbolic link reaches its target; the write never goes through one.
TEST_F(Win32FileSystemTest, ReadsFollowSymbolicLinksAndWritesRefuseThem)
{
    // Read-only, so that the target's word can be told from the link's own in the checks below.
    const String target = dir.MakeFile(u"target.jpg", "x", FILE_ATTRIBUTE_READONLY);
    // The link is given the bare name target.jpg, which Windows resolves from the link's own
    // folder; both must therefore lie in dir.
    const String link = dir / u"link.jpg";
    // Wine 8's CreateSymbolicLinkW answers TRUE and makes nothing.
    const bool made = ::CreateSymbolicLinkW(W(link).c_str(), L"target.jpg", 0) &&
                      ::GetFileAttributesW(W(link).c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!made)
        GTEST_SKIP() << "symbolic links cannot be made here (no privilege, or Wine)";
    // GetFileAttributesW does not follow the link, so it reports the link's own reparse bit.
    ASSERT_NE(::GetFileAttributesW(W(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

    EXPECT_TRUE(fs.FileExists(link));
    // The reparse bit is part of the mask: read-only alone means the word came from the target and
    // not from the link.
    EXPECT_EQ(fs.GetAttributes(link) & (kKeptBits | FILE_ATTRIBUTE_REPARSE_POINT),
              static_cast<std::uint32_t>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(WriteWord(fs, link, FILE_ATTRIBUTE_HIDDEN), EntryWrite::Link);
    // Still read-only and not hidden, so the refused write did not reach the target either.
    EXPECT_EQ(fs.GetAttributes(target) & kKeptBits, static_cast<std::uint32_t>(FILE_ATTRIBUTE_READONLY));
    EXPECT_NE(::GetFileAttributesW(W(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);  // the link stays a link

    ::DeleteFileW(W(target).c_str());
    EXPECT_FALSE(fs.FileExists(link));  // a link whose target is gone names no file
    EXPECT_EQ(fs.GetAttributes(link), INVALID_FILE_ATTRIBUTES_WORD);
}

TEST_F(Win32FileSystemTest, FindEntriesListsEveryEntryOfARealFolder)
{
    dir.MakeFile(u"b.txt");
    dir.MakeFile(u"A.txt", "x", FILE_ATTRIBUTE_READONLY);
    dir.MakeFile(u"hidden.txt", "x", FILE_ATTRIBUTE_HIDDEN);
    dir.MakeFile(u"接收的文件.pdf");
    dir.MakeDir(u"sub");
    dir.MakeFile(u"sub\\inner.txt");

    // The map orders the names just as std::sort orders the expected ones, so the order in which
    // the system lists them does not matter.
    std::map<String, std::uint32_t> listed;
    for (const auto& entry : fs.FindEntries(dir.Path()))
        listed[entry.name] = entry.attributes;

    const std::vector<String> expected = {u".", u"..", u"A.txt", u"b.txt", u"hidden.txt", u"sub", u"接收的文件.pdf"};
    std::vector<String> names;
    for (const auto& [name, attributes] : listed)
        names.push_back(name);
    std::vector<String> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(names, sortedExpected);  // top level only: inner.txt is not there

    EXPECT_NE(listed[u"sub"] & FILE_ATTR_DIRECTORY, 0u);
    EXPECT_NE(listed[u"."] & FILE_ATTR_DIRECTORY, 0u);
    EXPECT_EQ(listed[u"b.txt"] & FILE_ATTR_DIRECTORY, 0u);
    EXPECT_NE(listed[u"A.txt"] & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(listed[u"hidden.txt"] & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// A held folder lists through its handle what a search by path lists, word and reparse tag
// included; what is no plain folder is not held.
TEST_F(Win32FileSystemTest, AHeldFolderListsWhatTheSearchLists)
{
    const String month = dir.MakeDir(u"2024-05");
    dir.MakeFile(u"2024-05\\b.txt");
    dir.MakeFile(u"2024-05\\A.txt", "x", FILE_ATTRIBUTE_READONLY);
    dir.MakeFile(u"2024-05\\hidden.txt", "x", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    dir.MakeDir(u"2024-05\\sub");
    for (int i = 0; i < 3000; ++i)  // more than one call's worth
        dir.MakeFile(u"2024-05\\接收的文件" + IntToStr(i) + u".pdf");
    // Turns entries into sorted rows of name, word and reparse tag, so two listings are equal when
    // they hold the same entries in whatever order.
    const auto sorted = [](std::vector<DirEntry> entries) {
        std::vector<std::tuple<String, std::uint32_t, std::uint32_t>> rows;
        for (const DirEntry& entry : entries)
            rows.emplace_back(entry.name, entry.attributes, entry.reparseTag);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Held with a trailing backslash but searched without one below; both forms must mean the same
    // folder.
    const std::unique_ptr<HeldFolder> held = fs.HoldFolder(month + u"\\");
    ASSERT_NE(held, nullptr);
    const auto listed = sorted(held->Entries());
    // 3000 numbered files, three named ones, the folder sub, and "." and "..": 3000 + 3 + 1 + 2 =
    // 3006.
    EXPECT_EQ(listed.size(), 3006u);
    EXPECT_EQ(listed, sorted(fs.FindEntries(month)));
    EXPECT_EQ(sorted(held->Entries()), listed) << "a second listing starts from the beginning";

    // What cannot be held gives a null pointer, not an exception.
    EXPECT_EQ(fs.HoldFolder(month + u"\\b.txt"), nullptr) << "a file";
    EXPECT_EQ(fs.HoldFolder(dir / u"missing"), nullptr);
    EXPECT_EQ(fs.HoldFolder(u""), nullptr);
    // Outside the folder it stands in: a link to a sibling leads to a folder of the same parent.
    const String outside = dir.MakeDir(u"outside") + u"\\2024-06";
    ::CreateDirectoryW(W(outside).c_str(), nullptr);
    ::CreateDirectoryW(W(outside + u"\\sub").c_str(), nullptr);
    const String link = dir / u"2024-06";
    // An empty answer means the link was made. Where it cannot be, only these link checks are left
    // out and the rest of the test still counts.
    if (MakeSymbolicLink(link, outside, true).empty()) {
        EXPECT_EQ(fs.HoldFolder(link), nullptr) << "a link to a folder";
        EXPECT_NE(fs.HoldFolder(link + u"\\sub"), nullptr) << "links above the folder are followed";
        EXPECT_EQ(RemoveSymbolicLink(link), "");
    }
}

TEST_F(Win32FileSystemTest, FindEntriesOfEmptyAndMissingFolders)
{
    // An empty folder still lists "." and "..", which sets it apart from a missing folder or a
    // file, where the list has no entries. The size is asserted first because the two entries are
    // then read by index.
    const auto empty = fs.FindEntries(dir.MakeDir(u"empty"));
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0].name, u".");
    EXPECT_EQ(empty[1].name, u"..");

    EXPECT_TRUE(fs.FindEntries(dir / u"missing").empty());
    EXPECT_TRUE(fs.FindEntries(dir.MakeFile(u"plain.txt")).empty());
}

TEST_F(Win32FileSystemTest, WholeFilesRoundTrip)
{
    // Bigger than one read chunk, with every byte value in it.
    Bytes data(200000);
    // Because 7 is odd, i * 7 runs through all 256 byte values in every block of 256. Adding i /
    // 256 shifts each block by one: the first starts 0, 7, 14 and the second 1, 8, 15, so
    // neighbouring blocks differ.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    const String path = dir / u"Quenbrook.ini";

    fs.WriteAllBytes(path, data);
    EXPECT_EQ(fs.ReadAllBytes(path), data);

    // Each write is shorter than the one before, 200000 bytes, then 5, then none, so a tail left
    // from the old content would show in the read.
    fs.WriteAllBytes(path, BytesOf("short"));
    EXPECT_EQ(fs.ReadAllBytes(path), BytesOf("short"));

    // Empty content leaves an empty file, not a missing one: the name is still listed below.
    fs.WriteAllBytes(path, Bytes());
    EXPECT_TRUE(fs.ReadAllBytes(path).empty());
    EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<String>{u"Quenbrook.ini"});  // no temporary file left
}

TEST_F(Win32FileSystemTest, ReplacingAFileKeepsItsAttributes)
{
    const String path = dir.MakeFile(u"Quenbrook.ini", "old", FILE_ATTRIBUTE_HIDDEN);
    // The hidden bit must not stop the write, and the new content must take it over.
    fs.WriteAllBytes(path, BytesOf("new"));
    EXPECT_EQ(ContentOf(path), BytesOf("new"));
    EXPECT_NE(fs.GetAttributes(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(Win32FileSystemTest, ReadingWhileAnotherHandleWritesFailsNamingTheFile)
{
    const String path = dir.MakeFile(u"3ebffe94.ini", "D:\\Data");
    // This handle would let other readers and writers in, so the expected refusal rests on the
    // service's own open, which must not accept a writer beside it.
    const UniqueFileHandle writer(::CreateFileW(W(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    try {
        fs.ReadAllBytes(path);
        FAIL() << "a file open for writing was read";
    } catch (const EFOpenError& e) {
        // The message is the quoted path, a line break and then the reason. The next checks want
        // that reason to be present and to have no full stop at its end.
        const String prefix = u"无法打开文件“" + path + u"”\r\n";
        EXPECT_TRUE(StartsWith(e.Message(), prefix)) << e.what();
        EXPECT_GT(e.Message().size(), prefix.size()) << "no reason given";
        EXPECT_NE(e.Message().back(), u'.');
    }
}

TEST_F(Win32FileSystemTest, ReadingBesideOtherReadersWorks)
{
    const String path = dir.MakeFile(u"shared.ini", "content");
    // Shares reading only, so the service must open the file for reading and ask for no write
    // access, or it would be refused.
    const UniqueFileHandle reader(::CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_EQ(fs.ReadAllBytes(path), BytesOf("content"));
}

TEST_F(Win32FileSystemTest, ReadingAMissingFileFailsNamingIt)
{
    const String path = dir / u"missing.ini";
    try {
        // Fails with the same exception type and the same first line as a file that is locked.
        fs.ReadAllBytes(path);
        FAIL() << "a missing file was read";
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(StartsWith(e.Message(), u"无法打开文件“" + path + u"”\r\n")) << e.what();
    }
}

// Each case must fail with EFCreateError naming the file, and leave the folder as it was.
TEST_F(Win32FileSystemTest, FailedWritesLoseNothing)
{
    struct Case {
        const char* what;
        String path;
        std::string before;  // content of the file before, when there is one
    };
    const String readOnly = dir.MakeFile(u"readonly.ini", "keep me", FILE_ATTRIBUTE_READONLY);
    const String folder = dir.MakeDir(u"folder.ini");
    const Case cases[] = {
        {"read-only target", readOnly, "keep me"},
        {"target is a folder", folder, ""},
        {"folder missing", dir / u"missing\\new.ini", ""},
    };
    // Taken after the cases are set up, so it holds just readonly.ini; a temporary file left by a
    // failed write would add a second name.
    const auto filesBefore = FileNamesIn(dir.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            fs.WriteAllBytes(c.path, BytesOf("replacement"));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "the write succeeded";
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(StartsWith(e.Message(), u"无法写入文件“" + c.path + u"”\r\n")) << e.what();
        }
        EXPECT_EQ(FileNamesIn(dir.Path()), filesBefore);
    }
    EXPECT_EQ(ContentOf(readOnly), BytesOf("keep me"));
    EXPECT_NE(fs.GetAttributes(readOnly) & FILE_ATTRIBUTE_READONLY, 0u);
    // Checked separately, because FileNamesIn does not list folders and would not notice this one
    // gone.
    EXPECT_TRUE(fs.DirectoryExists(folder));
}

TEST_F(Win32FileSystemTest, WriteRefusedByAnotherHandleLeavesTheOldFile)
{
    const String path = dir.MakeFile(u"Quenbrook.ini", "old");
    {
        // Open without delete sharing: the file can be neither replaced nor renamed.
        const UniqueFileHandle holder(::CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Without the handle the write would rightly succeed, so the test stops here if the open
        // failed.
        ASSERT_TRUE(holder);
        try {
            fs.WriteAllBytes(path, BytesOf("new"));
            ADD_FAILURE() << "a file held open without delete sharing was replaced";
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(StartsWith(e.Message(), u"无法写入文件“" + path + u"”\r\n")) << e.what();
        }
    }
    EXPECT_EQ(ContentOf(path), BytesOf("old"));
    // One name only: the refused write has left no file of its own beside the old one.
    EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<String>{u"Quenbrook.ini"});
}

}  // namespace
