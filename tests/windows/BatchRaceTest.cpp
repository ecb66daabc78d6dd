// The batch on real files while other programs change the store under it: a month folder swapped
// for a link to a folder of same-named read-only files outside the store, again and again while the
// batch runs; a tenth of the files deleted meanwhile; and month folders deep below paths longer
// than the old limit, holding names of the longest kind. And its two writers on real threads. Under Wine the other program is a host
// shell, which makes links as a user of the machine would.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "attrs/ChangeFilesAttrs.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Workers.h"
#include "platform/win32/WorkerThread.h"
#include "tests/windows/ScratchFolder.h"
#include "tests/windows/SymbolicLinks.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;

std::string U8(const String& s) { return ToUtf8(s); }

std::wstring Exact(const String& path) { return L"\\\\?\\" + W(path); }

bool IsReadOnly(const String& path) { return (::GetFileAttributesW(Exact(path).c_str()) & RO) != 0; }

bool Exists(const String& path) { return ::GetFileAttributesW(Exact(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

String FileName(int i) { return u"received_" + IntToStr(i) + u".dat"; }

// Read-only files FileName(0) to FileName(count - 1) in the folder. Under Wine the host makes
// them: Wine looks for every new name in the whole folder first, which makes thousands slow.
void MakeReadOnlyFiles(const String& folder, int count)
{
    ::CreateDirectoryW(Exact(folder).c_str(), nullptr);
    if (RunningOnWine()) {
        const String made = folder + u"\\made";
        const std::string notMade = RunOnHost(
            "/bin/sh -c \"cd '" + HostPath(folder) + "' && i=0 && while [ $i -lt " + std::to_string(count) +
                " ]; do : > received_$i.dat; i=$((i+1)); done && chmod a-w *.dat && touch made\"",
            [&] { return Exists(made); });
        ASSERT_EQ(notMade, "");
        ::DeleteFileW(W(made).c_str());
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::wstring path = Exact(folder + u"\\" + FileName(i));
        ::CloseHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ::SetFileAttributesW(path.c_str(), RO);
    }
}

int ReadOnlyCount(const String& folder, int count)
{
    int readOnly = 0;
    for (int i = 0; i < count; ++i)
        readOnly += IsReadOnly(folder + u"\\" + FileName(i)) ? 1 : 0;
    return readOnly;
}

class BatchRaceTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    Win32FileSystem fs;
    const Services previous = Platform();
    const String fileDir = dir / u"WeChat Files\\wxid_race\\FileStorage\\File";

    BatchRaceTest()
    {
        Services services = previous;
        services.fs = &fs;
        SetPlatform(services);
        for (const char16_t* part : {u"WeChat Files", u"WeChat Files\\wxid_race", u"WeChat Files\\wxid_race\\FileStorage",
                                     u"WeChat Files\\wxid_race\\FileStorage\\File"})
            dir.MakeDir(part);
    }
    ~BatchRaceTest() override { SetPlatform(previous); }

    BatchCounts Clear(const std::vector<String>& folders)
    {
        NoBatchProgress quiet;
        return ChangeFilesAttrs(folders, RO, true, quiet);
    }
};

// Swaps the folder for a link to another and back, over and over, until stopped: a host shell
// under Wine, a thread on Windows (where the link needs the right to make one).
class FolderSwapper {
public:
    FolderSwapper(const String& folder, const String& linkTarget, const String& scratch)
        : folder_(folder), away_(folder + u" away"), target_(linkTarget), stop_(scratch + u"\\stop"),
          done_(scratch + u"\\done")
    {
        if (RunningOnWine()) {
            const std::string f = HostPath(folder_), a = HostPath(away_), t = HostPath(target_);
            StartOnHost("while [ ! -e '" + HostPath(stop_) + "' ]; do mv '" + f + "' '" + a + "' && ln -s '" + t +
                        "' '" + f + "'; rm -f '" + f + "'; mv '" + a + "' '" + f + "'; swaps=$((swaps+1)); done; echo $swaps > '" +
                        HostPath(done_) + "'");
            return;
        }
        thread_ = std::make_unique<WorkerThread>([this] {
            int swaps = 0;
            while (!stopping_) {
                if (::MoveFileW(W(folder_).c_str(), W(away_).c_str())) {
                    ::CreateSymbolicLinkW(W(folder_).c_str(), W(target_).c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2);
                    ::RemoveDirectoryW(W(folder_).c_str());
                    ::MoveFileW(W(away_).c_str(), W(folder_).c_str());
                    ++swaps;
                }
            }
            swaps_ = swaps;
        });
    }
    // How many times the folder was swapped; it is back at its path.
    int Stop()
    {
        if (thread_) {
            stopping_ = true;
            thread_->Join();
            return swaps_;
        }
        ::CloseHandle(::CreateFileW(W(stop_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        for (int wait = 0; wait < 200 && !Exists(done_); ++wait)
            ::Sleep(50);
        const UniqueFileHandle done(::CreateFileW(W(done_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, 0, nullptr));
        char text[32] = {};
        DWORD read = 0;
        ::ReadFile(done.Get(), text, sizeof text - 1, &read, nullptr);
        return std::atoi(text);
    }

private:
    // Wine cannot wait for a host process: it runs on its own until the stop file is there.
    static void StartOnHost(const std::string& script)
    {
        std::wstring line = W(FromUtf8("/bin/sh -c \"swaps=0; " + script + "\""));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        ASSERT_TRUE(::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
        ::CloseHandle(child.hThread);
        ::CloseHandle(child.hProcess);
    }

    const String folder_, away_, target_, stop_, done_;
    std::unique_ptr<WorkerThread> thread_;
    std::atomic<bool> stopping_{false};
    int swaps_ = 0;
};

}  // namespace

// Whatever the batch meets at the folder's path, it never writes through a link: the outside
// files keep read-only, and every batch ends with its counts.
TEST_F(BatchRaceTest, AMonthFolderSwappedForALinkAgainAndAgain)
{
    constexpr int kFiles = 300, kRounds = 30;
    const String swapped = fileDir + u"\\2024-02", steady = fileDir + u"\\2024-01";
    const String outside = dir / u"outside";
    MakeReadOnlyFiles(steady, kFiles);
    MakeReadOnlyFiles(swapped, kFiles);
    MakeReadOnlyFiles(outside, kFiles);
    if (!RunningOnWine()) {
        const String probe = dir / u"probe";
        if (!::CreateSymbolicLinkW(W(probe).c_str(), W(outside).c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2))
            GTEST_SKIP() << "no symbolic link can be made here";
        ::RemoveDirectoryW(W(probe).c_str());
    }

    int heldSwapped = 0;
    FolderSwapper swapper(swapped, outside, dir.Path());
    for (int round = 0; round < kRounds; ++round) {
        const BatchCounts counts = Clear({steady, swapped});
        EXPECT_EQ(counts.refused.count, 0) << U8(counts.refused.reason);
        heldSwapped += counts.folders - 1;
        EXPECT_EQ(ReadOnlyCount(outside, kFiles), kFiles) << "round " << round << ": written through the link";
        // Read-only again for the next round, wherever the folder is now (through the link, the
        // outside files are made read-only, which they are).
        for (const String& folder : {swapped, swapped + u" away"})
            for (int i = 0; i < kFiles; ++i)
                ::SetFileAttributesW(Exact(folder + u"\\" + FileName(i)).c_str(), RO);
    }
    const int swaps = swapper.Stop();
    EXPECT_GT(swaps, 0) << "the folder was never swapped";
    std::printf("%d swaps; the swapped folder was held in %d of %d rounds\n", swaps, heldSwapped, kRounds);
    EXPECT_EQ(ReadOnlyCount(outside, kFiles), kFiles);

    // Once it stays put, the batch clears it whole.
    const BatchCounts last = Clear({steady, swapped});
    EXPECT_EQ(last.folders, 2);
    EXPECT_EQ(last.files, 2 * kFiles);
    EXPECT_EQ(ReadOnlyCount(swapped, kFiles), 0);
    EXPECT_EQ(ReadOnlyCount(outside, kFiles), kFiles);
}

// Another program deletes a tenth of the files while the batch runs: the summary comes, and every
// file that is left was cleared.
TEST_F(BatchRaceTest, FilesDeletedByAnotherProgramDuringTheBatch)
{
    constexpr int kFolders = 10, kPerFolder = 1000;
    std::vector<String> months;
    for (int m = 0; m < kFolders; ++m) {
        months.push_back(fileDir + u"\\2024-" + (m < 9 ? u"0" : u"") + IntToStr(m + 1));
        MakeReadOnlyFiles(months.back(), kPerFolder);
    }
    // Every tenth file, the last folders first, so that deletions meet the batch at every stage.
    std::atomic<int> deleted{0};
    std::atomic<DWORD> lastError{0};
    WorkerThread deleter([&] {
        for (int m = kFolders - 1; m >= 0; --m)
            for (int i = m % 10; i < kPerFolder; i += 10) {
                const std::wstring path = Exact(months[static_cast<std::size_t>(m)] + u"\\" + FileName(i));
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (::DeleteFileW(path.c_str()))
                    ++deleted;
                else
                    lastError = ::GetLastError();
            }
    });
    const BatchCounts counts = Clear(months);
    deleter.Join();
    ASSERT_EQ(deleted, kFolders * kPerFolder / 10) << "the last failure: " << lastError;

    EXPECT_EQ(counts.folders, kFolders);
    EXPECT_EQ(counts.refused.count, 0) << U8(counts.refused.reason);
    EXPECT_LE(counts.files + counts.gone, kFolders * kPerFolder);
    EXPECT_GE(counts.files, kFolders * kPerFolder - deleted);
    const String summary = BatchSummaryText(counts);
    EXPECT_EQ(summary.find(u"个文件在处理时已不存在") != String::npos, counts.gone > 0) << U8(summary);
    std::printf("%d files cleared, %d gone before their turn\n", counts.files, counts.gone);
    int left = 0;
    for (const String& month : months)
        for (int i = 0; i < kPerFolder; ++i) {
            const String path = month + u"\\" + FileName(i);
            if (!Exists(path))
                continue;
            ++left;
            EXPECT_FALSE(IsReadOnly(path)) << U8(path);
        }
    EXPECT_EQ(left, kFolders * kPerFolder - deleted);
}

// Month folders far below the old limit of 260 characters, holding names of 255 characters (the
// longest a name can be) beside short ones: each is reached through its folder's handle.
TEST_F(BatchRaceTest, LongNamesInDeepFolders)
{
    String deep = fileDir;
    std::vector<String> months;
    for (int level = 0; level < 6; ++level) {
        deep += u"\\" + String(60, static_cast<char16_t>(u'a' + level));
        ASSERT_TRUE(::CreateDirectoryW(Exact(deep).c_str(), nullptr));
        months.push_back(deep + u"\\2024-05");
        ASSERT_TRUE(::CreateDirectoryW(Exact(months.back()).c_str(), nullptr));
    }
    ASSERT_GT(months.back().size(), 400u);
    const std::vector<String> names{String(255, u'长'), String(251, u'x') + u".txt", u"短.jpg"};
    for (const String& month : months)
        for (const String& name : names) {
            const std::wstring path = Exact(month + u"\\" + name);
            const UniqueFileHandle made(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(made) << U8(name);
            ::SetFileAttributesW(path.c_str(), RO | FILE_ATTRIBUTE_HIDDEN);
        }

    const BatchCounts counts = Clear(months);
    EXPECT_EQ(counts.folders, static_cast<int>(months.size()));
    EXPECT_EQ(counts.files, static_cast<int>(months.size() * names.size()));
    for (const String& month : months)
        for (const String& name : names) {
            const DWORD word = ::GetFileAttributesW(Exact(month + u"\\" + name).c_str());
            EXPECT_EQ(word & (RO | FILE_ATTRIBUTE_HIDDEN), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN)) << month.size();
        }
}

// Counts each call of the batch's progress and notes when one began while another was under way:
// each call lingers a little, so that two writers calling at once would be caught at it.
class OneCallAtATime : public BatchProgress {
public:
    int begins = 0, ends = 0, files = 0;
    std::vector<std::size_t> announced;
    bool overlapped = false;

    void Begin(std::size_t) override { Call([this] { ++begins; }); }
    void Folder(std::size_t index, std::size_t) override { Call([&] { announced.push_back(index); }); }
    void File() override { Call([this] { ++files; }); }
    void End() override { Call([this] { ++ends; }); }

private:
    template <class Count>
    void Call(Count count)
    {
        if (inside_.fetch_add(1) != 0)
            overlapped = true;
        for (volatile int linger = 0; linger < 50000; ++linger) {
        }
        count();
        inside_.fetch_sub(1);
    }
    std::atomic<int> inside_{0};
};

TEST_F(BatchRaceTest, TwoWritersCountAsOneAndReportOneCallAtATime)
{
    Win32Workers workers;
    Services services = Platform();
    services.workers = &workers;
    SetPlatform(services);
    constexpr int kFolders = 8, kPerFolder = 250;
    std::vector<String> folders;
    for (int f = 0; f < kFolders; ++f) {
        folders.push_back(fileDir + u"\\2025-" + (f < 9 ? u"0" : u"") + IntToStr(f + 1));
        if (f != 3)  // an entry that names no folder keeps its place
            MakeReadOnlyFiles(folders.back(), kPerFolder);
    }
    const auto readOnlyAgain = [&] {
        for (const String& folder : folders)
            for (int i = 0; i < kPerFolder && Exists(folder); ++i)
                ::SetFileAttributesW(Exact(folder + u"\\" + FileName(i)).c_str(), RO);
    };

    OneCallAtATime one, two;
    const BatchCounts byOne = ChangeFilesAttrs(folders, RO, true, one, 1);
    readOnlyAgain();
    const BatchCounts byTwo = ChangeFilesAttrs(folders, RO, true, two, 2);

    EXPECT_EQ(byOne.folders, kFolders - 1);
    EXPECT_EQ(byOne.files, (kFolders - 1) * kPerFolder);
    EXPECT_EQ(byTwo.folders, byOne.folders);
    EXPECT_EQ(byTwo.files, byOne.files);
    EXPECT_EQ(byTwo.gone, 0);
    EXPECT_EQ(byTwo.refused.count, 0);
    for (const String& folder : folders)
        EXPECT_EQ(Exists(folder) ? ReadOnlyCount(folder, kPerFolder) : 0, 0) << U8(folder);
    EXPECT_FALSE(two.overlapped) << "two writers told the progress at once";
    EXPECT_EQ(two.begins, 1);
    EXPECT_EQ(two.ends, 1);
    EXPECT_EQ(two.files, (kFolders - 1) * kPerFolder);
    std::sort(two.announced.begin(), two.announced.end());
    EXPECT_EQ(two.announced, (std::vector<std::size_t>{0, 1, 2, 4, 5, 6, 7}));
}
