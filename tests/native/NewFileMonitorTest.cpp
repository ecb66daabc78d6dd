// The watch's thread as a whole, over the in-memory file system and clock: what wakes it, what it
// does then, and that nothing else does. The in-memory thread runs its body whenever something
// comes for it and returns from it when the body would block.
#include <gtest/gtest.h>

#include "attrs/ChangeFilesAttrs.h"
#include "attrs/NewFileMonitor.h"
#include "tests/native/Joined.h"
#include "tests/support/memory/MemoryPlatform.h"

namespace {

constexpr std::uint64_t kSecond = 10'000'000;  // in file-time units
constexpr std::uint64_t kHour = 3600 * 1000;   // in milliseconds

// The window's side, as the thread tells it.
class RecordingHost : public MonitorHost {
public:
    std::vector<std::string> errors;
    std::vector<RefusedArrivals::GivenUp> givenUp;
    std::size_t turns = 0;
    std::optional<UsersBatch> usersBatch;

    void Failed(const std::exception& error) override { errors.push_back(error.what()); }
    void GaveUp(RefusedArrivals::GivenUp up) override { givenUp.push_back(std::move(up)); }
    void Turned(const MonthWatch&, std::size_t) override { ++turns; }
    std::optional<UsersBatch> TakeUsersBatch() override { return std::exchange(usersBatch, std::nullopt); }
};

class NewFileMonitorTest : public ::testing::Test {
protected:
    MemoryPlatform p;
    RecordingHost host;
    const String parent = u"D:\\Data\\WeChat Files\\wxid_a\\FileStorage\\File";
    String Month(const char16_t* month) const { return parent + u"\\" + month; }
    std::unique_ptr<MonthWatch> watch;
    std::unique_ptr<NewFileMonitor> monitor;
    std::unique_ptr<WatchThread> thread;

    NewFileMonitorTest() { p.fs.MakeDir(parent); }
    ~NewFileMonitorTest() override { Stop(); }

    void Start()
    {
        p.clock.fileTime += kSecond;
        watch = std::make_unique<MonthWatch>(u"wxid_a", parent);
        monitor = std::make_unique<NewFileMonitor>(*watch, host);
        thread = p.watches.Start([this](WatchThread& on) { monitor->Run(on); });
    }
    void Stop()
    {
        if (thread)
            thread->Stop();
        thread.reset();
    }
    // Every call the file system gets from now on.
    std::vector<std::string> calls;
    void CountCalls()
    {
        p.fs.BeforeCall = [this](const char* call, const String& path) { calls.push_back(call + (" " + U8(path))); };
    }
    std::string Calls() const
    {
        std::string all;
        for (const std::string& call : calls)
            all += (all.empty() ? "" : " | ") + call;
        return all;
    }
    static std::string U8(const String& text) { return ToUtf8(text); }
    std::string Watched() const { return Joined(p.watches.OpenFolders()); }
    std::size_t WatchesMadeOn(const String& folder) const
    {
        std::size_t made = 0;
        for (const auto& record : p.watches.made)
            made += SameText(record->folder, folder) ? 1 : 0;
        return made;
    }
    const MemoryFolderWatches::Waited& LastWait() const { return p.watches.waits.back(); }
};

}  // namespace

TEST_F(NewFileMonitorTest, AnHourOfNothingAsksNothingOfTheFileSystem)
{
    p.fs.MakeDir(Month(u"2024-05"));
    Start();
    ASSERT_EQ(Watched(), U8(Month(u"2024-05")));
    EXPECT_EQ(LastWait().watches, 2u) << "the folder and its parent";
    EXPECT_FALSE(LastWait().due) << "no deadline of its own";
    EXPECT_EQ(LastWait().monthBegins.month, 6);

    CountCalls();
    const std::size_t waits = p.watches.waits.size();
    for (int minute = 0; minute < 60; ++minute) {
        p.clock.milliseconds += kHour / 60;
        p.clock.fileTime += 60 * kSecond;
        p.watches.Tick();  // whatever might wake it
    }
    EXPECT_EQ(calls.size(), 0u) << calls.front();
    EXPECT_EQ(p.watches.made.size(), 2u) << "no watch made again";
    for (std::size_t i = waits; i < p.watches.waits.size(); ++i)
        EXPECT_FALSE(p.watches.waits[i].due);

    // Waiting for a folder still to come costs nothing either.
    Stop();
    p.fs.BeforeCall = nullptr;
    p.fs.Remove(Month(u"2024-05"));
    Start();
    ASSERT_TRUE(watch->Waiting());
    calls.clear();
    CountCalls();
    p.clock.milliseconds += kHour;
    p.watches.Tick();
    EXPECT_EQ(calls.size(), 0u) << calls.front();
    EXPECT_FALSE(LastWait().due);
}

// The month's first instant wakes the thread once: one move to the new month's folder, or one
// wait for it; after it, the thread waits for the month after.
TEST_F(NewFileMonitorTest, TheMonthsEndMovesTheWatchOnce)
{
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "the new folder there" : "the new folder still to come");
        p.fs.Remove(parent);
        p.fs.MakeDir(Month(u"2024-05"));
        if (there)
            p.fs.MakeDir(Month(u"2024-06"));
        p.clock.date = {2024, 5, 31};
        Start();
        const std::size_t parentWatches = WatchesMadeOn(parent);
        const std::size_t juneWatches = WatchesMadeOn(Month(u"2024-06"));

        p.clock.date = {2024, 6, 1};
        p.clock.fileTime += 60 * kSecond;
        p.watches.Tick();
        p.watches.Tick();
        EXPECT_EQ(watch->Waiting(), !there);
        EXPECT_EQ(U8(watch->Month()), "2024-06");
        EXPECT_EQ(WatchesMadeOn(Month(u"2024-06")), juneWatches + (there ? 1 : 0));
        EXPECT_EQ(WatchesMadeOn(parent), parentWatches + 1) << "one move, or one wait";
        EXPECT_EQ(LastWait().monthBegins.month, 7);

        p.fs.MakeFile(Month(u"2024-06") + u"\\new.jpg", 0x21);
        EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-06") + u"\\new.jpg"), 0x20u);
        p.fs.MakeFile(Month(u"2024-05") + u"\\late.jpg", 0x21);
        EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05") + u"\\late.jpg"), 0x21u);
        Stop();
    }
}

// The month folder's own fate is told by its parent's report: the thread follows at once, with
// no clock moved and no review asked for.
TEST_F(NewFileMonitorTest, TheFolderIsFollowedOnItsParentsReport)
{
    const String may = Month(u"2024-05");
    const String old = Month(u"2024-05 old");
    struct Case {
        const char* name;
        std::function<void()> change;
        bool waiting;
    } const cases[] = {
        {"deleted", [&] { p.fs.Remove(may); }, true},
        {"renamed away", [&] { p.fs.Rename(may, old); }, true},
        {"replaced by a link", [&] {
             p.fs.Rename(may, old);
             p.fs.MakeLink(may, old, true);
         }, true},
        {"deleted and made again", [&] { p.fs.Remove(may); p.fs.MakeDir(may); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(may);
        p.fs.Remove(old);
        p.fs.MakeDir(may);
        Start();
        const std::uint64_t milliseconds = p.clock.milliseconds;
        const std::size_t reviews = std::count_if(p.watches.waits.begin(), p.watches.waits.end(),
                                                   [](const auto& wait) { return wait.due.has_value(); });
        c.change();
        EXPECT_EQ(watch->Waiting(), c.waiting);
        EXPECT_EQ(Watched(), c.waiting ? "" : U8(may));
        p.fs.MakeFile(old + u"\\in the old one.jpg", 0x21);
        EXPECT_EQ(p.fs.RawAttributes(old + u"\\in the old one.jpg"), 0x21u) << "never through the link";
        if (c.waiting) {
            p.fs.Remove(may);
            p.fs.MakeDir(may);
        }
        p.fs.MakeFile(may + u"\\new.jpg", 0x21);
        EXPECT_EQ(p.fs.RawAttributes(may + u"\\new.jpg"), 0x20u);
        EXPECT_EQ(p.clock.milliseconds, milliseconds) << "no clock moved";
        EXPECT_EQ(std::count_if(p.watches.waits.begin(), p.watches.waits.end(),
                                [](const auto& wait) { return wait.due.has_value(); }),
                  static_cast<std::ptrdiff_t>(reviews))
            << "no deadline waited for";
        Stop();
    }
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

// A deadline only while a refused file waits for its next try, or where no report can come.
TEST_F(NewFileMonitorTest, ADeadlineOnlyWhileSomethingIsDue)
{
    const String may = Month(u"2024-05");
    p.fs.MakeDir(may);
    Start();
    p.fs.MakeFile(may + u"\\held.doc", 0x20);
    p.fs.SetLocked(may + u"\\held.doc", true);
    p.fs.SetRawAttributes(may + u"\\held.doc", 0x21);
    ASSERT_TRUE(LastWait().due) << "the refused file's next try";
    EXPECT_EQ(*LastWait().due, p.clock.milliseconds + RefusedArrivals::kRetryMilliseconds);

    p.fs.SetLocked(may + u"\\held.doc", false);
    p.clock.milliseconds += RefusedArrivals::kRetryMilliseconds;
    p.watches.Tick();
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\held.doc"), 0x20u);
    EXPECT_FALSE(LastWait().due) << "nothing waits for a try";
    Stop();

    // A share that keeps no reports of its folders: a look every ten seconds, only there.
    p.watches.unwatchable = {parent};
    Start();
    ASSERT_TRUE(LastWait().due);
    EXPECT_EQ(*LastWait().due, p.clock.milliseconds + MonthWatch::kLookMilliseconds);
    p.watches.dropping = true;
    p.fs.Remove(may);
    p.fs.MakeDir(may);
    p.watches.dropping = false;
    p.clock.fileTime += kSecond;
    CountCalls();
    p.clock.milliseconds += MonthWatch::kLookMilliseconds - 1;
    p.watches.Tick();
    EXPECT_TRUE(calls.empty()) << "not yet";
    p.clock.milliseconds += 1;
    p.watches.Tick();
    EXPECT_FALSE(calls.empty()) << "the look";
    p.fs.MakeFile(may + u"\\new.jpg", 0x21);
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\new.jpg"), 0x20u) << "the new folder is watched";
}

// A stop is seen before the next file, however many wait.
TEST_F(NewFileMonitorTest, AStopEndsAFloodBeforeItsNextFile)
{
    const String may = Month(u"2024-05");
    p.fs.MakeDir(may);
    Start();
    p.watches.dropping = true;
    for (int n = 0; n < 200; ++n)
        p.fs.MakeFile(may + u"\\flood-" + IntToStr(n) + u".dat", 0x21);
    p.watches.dropping = false;
    p.fs.BeforeCall = [&](const char* call, const String&) {
        if (std::string(call) == "WriteEntry" && p.fs.writes.size() == 50)
            thread->Stop();
    };
    p.watches.Report(may, {{FolderChangeKind::Lost, u""}});
    EXPECT_EQ(p.fs.writes.size(), 51u) << "the file under way, then no other";
}

// A batch of the user's that adds read-only over the watched folder stays added: the files there
// before it began are the user's, whatever the watch hears of the batch's writes, also a look at
// the folder after lost reports. A file that arrives after it began is cleared as ever.
TEST_F(NewFileMonitorTest, TheUsersOwnBatchIsNotUndone)
{
    const String may = Month(u"2024-05");
    p.fs.MakeDir(may);
    p.fs.MakeFile(may + u"\\before the watch.jpg", 0x20);
    Start();
    std::vector<String> arrived;
    for (int n = 0; n < 2000; ++n) {
        arrived.push_back(may + u"\\arrived-" + IntToStr(n) + u".jpg");
        p.fs.MakeFile(arrived.back(), n % 2 ? 0x21 : 0x20);
    }
    for (const String& file : arrived)
        ASSERT_EQ(p.fs.RawAttributes(file), 0x20u);

    p.clock.fileTime += kSecond;
    host.usersBatch = UsersBatch{{may + u"\\"}, p.clock.fileTime};
    thread->Review();
    p.clock.fileTime += kSecond;
    NoBatchProgress unwatched;
    const BatchCounts counts = ChangeFilesAttrs({may}, 0x1, false, unwatched);
    EXPECT_EQ(counts.files, 2001);
    p.watches.Report(may, {{FolderChangeKind::Lost, u""}});
    for (const String& file : arrived)
        ASSERT_EQ(p.fs.RawAttributes(file), 0x21u) << U8(file);

    p.fs.MakeFile(may + u"\\after.jpg", 0x21);
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\after.jpg"), 0x20u) << "an arrival after the batch began";
    p.fs.SetRawAttributes(may + u"\\after.jpg", 0x21);
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\after.jpg"), 0x20u) << "made read-only by WeChat later";
    p.fs.Rename(arrived[0], may + u"\\renamed.jpg");
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\renamed.jpg"), 0x21u) << "a rename within the folder is no arrival";

    // A batch over other folders changes nothing for the watch.
    const String arrival = may + u"\\later.jpg";
    p.fs.MakeFile(arrival, 0x20);
    host.usersBatch = UsersBatch{{Month(u"2024-04")}, p.clock.fileTime + kSecond};
    thread->Review();
    p.fs.SetRawAttributes(arrival, 0x21);
    EXPECT_EQ(p.fs.RawAttributes(arrival), 0x20u);
}

// The write on the file's own handle is the arrival's look: one call for each arrival, whatever
// it turns out to be, and none for the report of the watch's own write. Another program's change
// after that write is a report of its own, and the file is cleared again.
TEST_F(NewFileMonitorTest, AnArrivalIsOneWriteAndItsOwnReportCostsNothing)
{
    const String may = Month(u"2024-05");
    p.fs.MakeDir(may);
    Start();
    struct Case {
        const char* name;
        std::uint32_t arrives;
        std::uint32_t cleared;
    } const cases[] = {
        {"read-only", 0x21, 0x20},
        {"writable", 0x20, 0x20},
        {"read-only and hidden", 0x23, 0x22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String file = may + u"\\" + FromUtf8(c.name) + u".jpg";
        calls.clear();
        CountCalls();
        p.fs.MakeFile(file, c.arrives);
        EXPECT_EQ(Calls(), "WriteEntry " + U8(file));
        EXPECT_EQ(p.fs.RawAttributes(file), c.cleared);

        // Made read-only again later (the way WeChat ends a download), after the report of the
        // watch's write was taken.
        calls.clear();
        p.fs.SetRawAttributes(file, c.cleared | 0x1);
        EXPECT_EQ(Calls(), "WriteEntry " + U8(file));
        EXPECT_EQ(p.fs.RawAttributes(file), c.cleared);
    }

    // Made read-only again after the watch's write, before the watch took that write's report:
    // both reports come in one read, and the second one is the change.
    const String first = may + u"\\first.jpg";
    const String second = may + u"\\second.jpg";
    p.watches.dropping = true;
    p.fs.MakeFile(first, 0x21);
    p.fs.MakeFile(second, 0x21);
    p.watches.dropping = false;
    p.fs.BeforeCall = [&](const char* call, const String& path) {
        if (std::string(call) == "WriteEntry" && path == second && p.fs.RawAttributes(first) == 0x20)
            p.fs.SetRawAttributes(first, 0x21);
    };
    const std::size_t before = p.fs.writes.size();
    p.watches.Report(may, {{FolderChangeKind::Added, u"first.jpg"}, {FolderChangeKind::Added, u"second.jpg"}});
    EXPECT_EQ(p.fs.RawAttributes(first), 0x20u);
    EXPECT_EQ(p.fs.RawAttributes(second), 0x20u);
    std::vector<String> written;
    for (std::size_t i = before; i < p.fs.writes.size(); ++i)
        written.push_back(p.fs.writes[i].first);
    EXPECT_EQ(Joined(written), Joined({first, second, first}));
    p.fs.BeforeCall = nullptr;

    // A folder that arrives is passed over, with no error.
    calls.clear();
    CountCalls();
    p.fs.MakeDir(may + u"\\folder");
    EXPECT_EQ(Calls(), "WriteEntry " + U8(may) + "\\folder | GetAttributes " + U8(may) + "\\folder");
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}
