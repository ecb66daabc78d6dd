// The folder watch on a real folder: what the system reports in order, its event set only when a
// read has answered, a report of lost changes when the buffer runs over, a watch of sub-folder
// names only, a folder that cannot be watched, the end of the watch with its object; and the watch's
// thread, whose wait ends for each thing it waits on and for nothing else.
#include <gtest/gtest.h>

#include <optional>

#include "text/Exception.h"
#include "platform/win32/Win32FolderWatch.h"
#include "platform/win32/Win32WatchThread.h"
#include "tests/windows/ScratchFolder.h"

namespace {

using K = FolderChangeKind;

std::string Described(const std::vector<FolderChange>& changes)
{
    static const char* const kinds[] = {"added", "removed", "modified", "renamed from", "renamed to", "lost", "ended"};
    std::string all;
    for (const FolderChange& change : changes)
        all += std::string(all.empty() ? "" : ", ") + kinds[static_cast<int>(change.kind)] +
               (change.name.empty() ? "" : " " + ToUtf8(change.name));
    return all;
}

bool Reported(FolderWatch& watch, DWORD milliseconds)
{
    return ::WaitForSingleObject(static_cast<Win32FolderWatch&>(watch).Reported(), milliseconds) == WAIT_OBJECT_0;
}

// Takes what waits until the expected text is reached or the time is up.
std::string TakeUntil(FolderWatch& watch, const std::string& expected)
{
    std::vector<FolderChange> all;
    for (int turn = 0; turn < 150 && Described(all) != expected; ++turn) {
        Reported(watch, 20);
        const std::vector<FolderChange> more = watch.TakeChanges();
        all.insert(all.end(), more.begin(), more.end());
    }
    return Described(all);
}

}  // namespace

TEST(Win32FolderWatch, ReportsTheFoldersOwnEntriesInOrder)
{
    ScratchFolder dir;
    const String month = dir.MakeDir(u"2024-05");
    dir.MakeDir(u"2024-05\\sub");
    const String outside = dir.MakeFile(u"外面.tmp");
    Win32FolderWatches watches;
    const std::unique_ptr<FolderWatch> watch = watches.Watch(month, FolderWatchScope::Entries);

    dir.MakeFile(u"2024-05\\新文件.jpg");
    dir.MakeFile(u"2024-05\\sub\\深.jpg");
    ::SetFileAttributesW(W(month + u"\\新文件.jpg").c_str(), FILE_ATTRIBUTE_READONLY);
    ::MoveFileW(W(outside).c_str(), W(month + u"\\移入.tmp").c_str());
    ::MoveFileW(W(month + u"\\移入.tmp").c_str(), W(month + u"\\移入.pdf").c_str());
    ::DeleteFileW(W(month + u"\\移入.pdf").c_str());
    ::CreateDirectoryW(W(month + u"\\folder").c_str(), nullptr);

    // Writes that change no attribute, and the sub-folder's entries, are not reported; a file that
    // is made is reported as added, and as modified when its attributes are set after.
    const std::string expected =
        "added 新文件.jpg, modified 新文件.jpg, modified 新文件.jpg, added 移入.tmp, renamed from 移入.tmp, "
        "renamed to 移入.pdf, removed 移入.pdf, added folder";
    const std::string reported = TakeUntil(*watch, expected);
    // What each system reports around a creation differs in the modifications only.
    std::string withoutModified = reported;
    for (std::size_t at; (at = withoutModified.find(", modified 新文件.jpg")) != std::string::npos;)
        withoutModified.erase(at, std::string(", modified 新文件.jpg").size());
    EXPECT_EQ(withoutModified,
              "added 新文件.jpg, added 移入.tmp, renamed from 移入.tmp, renamed to 移入.pdf, removed 移入.pdf, added folder")
        << reported;
    EXPECT_NE(reported.find("modified 新文件.jpg"), std::string::npos) << "the read-only bit set: " << reported;
}

TEST(Win32FolderWatch, ItsEventIsSetOnlyWhenAReadHasAnswered)
{
    ScratchFolder dir;
    Win32FolderWatches watches;
    const std::unique_ptr<FolderWatch> watch = watches.Watch(dir.Path(), FolderWatchScope::Entries);
    EXPECT_FALSE(Reported(*watch, 200)) << "nothing came";
    EXPECT_TRUE(watch->TakeChanges().empty());
    for (int i = 0; i < 20; ++i)
        dir.MakeFile(u"a" + IntToStr(i));
    std::size_t taken = 0;
    while (taken < 20 && Reported(*watch, 2000))
        taken += watch->TakeChanges().size();
    EXPECT_GE(taken, 20u);
    EXPECT_FALSE(Reported(*watch, 200)) << "taken, and the next read under way";
    dir.MakeFile(u"after");
    ASSERT_TRUE(Reported(*watch, 2000));
    EXPECT_EQ(Described(watch->TakeChanges()), "added after");
}

// The parent of a month folder is watched for the names of its sub-folders alone: the month
// folder made, renamed, removed, never the files beside it.
TEST(Win32FolderWatch, AWatchOfFolderNamesHearsOfFoldersOnly)
{
    ScratchFolder dir;
    Win32FolderWatches watches;
    const std::unique_ptr<FolderWatch> watch = watches.Watch(dir.Path(), FolderWatchScope::FolderNames);
    dir.MakeFile(u"file.txt");
    ::SetFileAttributesW(W(dir / u"file.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    dir.MakeDir(u"2024-05");
    dir.MakeFile(u"2024-05\\inside.jpg");
    ::MoveFileW(W(dir / u"2024-05").c_str(), W(dir / u"2024-05 old").c_str());
    ::RemoveDirectoryW(W(dir / u"empty").c_str());
    dir.MakeDir(u"empty");
    ::RemoveDirectoryW(W(dir / u"empty").c_str());
    const std::string expected = "added 2024-05, renamed from 2024-05, renamed to 2024-05 old, added empty, removed empty";
    EXPECT_EQ(TakeUntil(*watch, expected), expected);
}

TEST(Win32FolderWatch, ABufferThatRunsOverIsReportedAsLost)
{
    ScratchFolder dir;
    Win32FolderWatches watches;
    watches.bufferBytes = 64;
    const std::unique_ptr<FolderWatch> watch = watches.Watch(dir.Path(), FolderWatchScope::Entries);
    for (int i = 0; i < 200; ++i)
        dir.MakeFile(u"file with a long name to fill the buffer " + IntToStr(i));
    bool lost = false;
    for (int turn = 0; turn < 100 && !lost; ++turn) {
        Reported(*watch, 20);
        for (const FolderChange& change : watch->TakeChanges())
            lost = lost || change.kind == K::Lost;
    }
    EXPECT_TRUE(lost);
}

TEST(Win32FolderWatch, AFolderThatIsNotThereCannotBeWatched)
{
    ScratchFolder dir;
    Win32FolderWatches watches;
    const String missing = dir / u"2024-06";
    try {
        watches.Watch(missing, FolderWatchScope::Entries);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(ToUtf8(error.Message()).rfind(ToUtf8(u"无法监视文件夹“" + missing + u"”\r\n"), 0), 0u)
            << ToUtf8(error.Message());
    }
    // A file is no folder.
    EXPECT_THROW(watches.Watch(dir.MakeFile(u"file"), FolderWatchScope::FolderNames), EInOutError);
}

TEST(Win32FolderWatch, ItsFolderCanGoOnceTheWatchIsGone)
{
    ScratchFolder dir;
    const String month = dir.MakeDir(u"2024-05");
    Win32FolderWatches watches;
    auto watch = watches.Watch(month, FolderWatchScope::Entries);
    watch.reset();
    EXPECT_TRUE(::RemoveDirectoryW(W(month).c_str())) << "no handle left open on it";
}

namespace {

// A watch thread whose body the test drives: each wait's answer is sent back to the test.
struct DrivenThread {
    HANDLE ask = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE answered = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::vector<FolderWatch*> watches;
    std::optional<std::uint64_t> due;
    WatchWake wake = WatchWake::Idle;
    std::unique_ptr<WatchThread> thread;

    DrivenThread()
    {
        thread = Win32FolderWatches().Start([this](WatchThread& on) {
            do {
                ::WaitForSingleObject(ask, INFINITE);
                wake = on.Wait(watches, LocalDate{2999, 1, 1}, due);
                ::SetEvent(answered);
            } while (wake != WatchWake::Stop);
        });
    }
    ~DrivenThread()
    {
        thread->Stop();
        ::SetEvent(ask);  // a body between two waits sees the stop at its next
        thread.reset();
        ::CloseHandle(ask);
        ::CloseHandle(answered);
    }
    // Starts a wait; true once it has answered within the time.
    void Begin() { ::SetEvent(ask); }
    bool Answered(DWORD milliseconds) { return ::WaitForSingleObject(answered, milliseconds) == WAIT_OBJECT_0; }
};

}  // namespace

TEST(Win32WatchThread, AWaitEndsForWhatItWaitsOnAndNothingElse)
{
    ScratchFolder dir;
    Win32FolderWatches service;
    const std::unique_ptr<FolderWatch> watch = service.Watch(dir.Path(), FolderWatchScope::Entries);
    DrivenThread driven;
    driven.watches = {watch.get()};

    driven.Begin();
    EXPECT_FALSE(driven.Answered(300)) << "nothing came, no deadline";
    dir.MakeFile(u"arrived.jpg");
    ASSERT_TRUE(driven.Answered(2000));
    EXPECT_EQ(driven.wake, WatchWake::Reports);
    std::string reported = Described(watch->TakeChanges());
    // What came after the creation (its attributes, on some systems) is taken too.
    for (driven.Begin(); driven.Answered(300); driven.Begin()) {
        ASSERT_EQ(driven.wake, WatchWake::Reports);
        reported += ", " + Described(watch->TakeChanges());
    }
    EXPECT_EQ(reported.rfind("added arrived.jpg", 0), 0u) << reported;

    EXPECT_FALSE(driven.Answered(200));
    driven.thread->Review();
    ASSERT_TRUE(driven.Answered(2000));
    EXPECT_EQ(driven.wake, WatchWake::Review);

    driven.due = ::GetTickCount64() + 100;
    driven.Begin();
    ASSERT_TRUE(driven.Answered(2000));
    EXPECT_EQ(driven.wake, WatchWake::Due);
    driven.due.reset();

    driven.Begin();
    EXPECT_FALSE(driven.Answered(200));
    const ULONGLONG asked = ::GetTickCount64();
    driven.thread->Stop();
    EXPECT_TRUE(driven.thread->Stopping());
    ASSERT_TRUE(driven.Answered(2000));
    EXPECT_EQ(driven.wake, WatchWake::Stop);
    EXPECT_LT(::GetTickCount64() - asked, 1000u);
}
