// A batch that runs long enough to be shown: its progress in the caption and on the taskbar
// button, the window held out of the user's reach meanwhile, and everything as before at its end.
// The clock moves on by one millisecond at every look, so a batch over a thousand files runs
// "long" and the window is looked after every few dozen files.
#include <algorithm>
#include <ostream>
#include <regex>

#include "tests/native/AppFixture.h"

namespace {

constexpr int kFilesPerMonth = 400;
const char16_t* const kMonths[] = {u"2024-03", u"2024-04", u"2024-05"};

// What the window looked like at one moment.
struct Look {
    std::string caption;
    TCursor cursor = crDefault;
    bool enabled = true;
    bool busy = false;
};

}  // namespace

class LongBatchTest : public AppTest {
protected:
    String Month(const char16_t* month) { return FileDir(u"wxid_a") + u"\\" + month; }
    String File(const char16_t* month, int n) { return Month(month) + u"\\" + IntToStr(n) + u".txt"; }

    void StartWithManyFiles()
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", {kMonths[0], kMonths[1], kMonths[2]});
        for (const char16_t* month : kMonths)
            for (int n = 0; n < kFilesPerMonth; ++n)
                p.fs.MakeFile(File(month, n), 0x21);
        Start();
        RunLoop();
        F().rb_AllYearMonths.SetChecked(true);
        p.clock.step = 1;
    }

    Look Now() { return {U8(F().Caption()), Screen.Cursor(), F().Enabled(), F().Busy()}; }

    void ExpectAsBefore(const Look& look)
    {
        EXPECT_EQ(look.caption, "Quenbrook 1.0");
        EXPECT_EQ(look.cursor, crDefault);
        EXPECT_TRUE(look.enabled);
        EXPECT_FALSE(look.busy);
    }

    // Every look taken while the batch ran, and the look when its one box came up.
    std::vector<Look> during;
    Look atBox;
    void Watch()
    {
        p.busy.Meanwhile = [this] { during.push_back(Now()); };
        p.dialogs.Showing = [this](const RecordingDialogs::Box&) { atBox = Now(); };
    }

    static std::string Summary(int folders, int files)
    {
        return "已处理 \r\r文件夹：" + std::to_string(folders) + " 个\r文件：" + std::to_string(files) + " 个文件";
    }
};

TEST_F(LongBatchTest, ProgressGoesUpInOrderAndEndsAtTheTotal)
{
    StartWithManyFiles();
    Watch();
    Press(F().btn_DelAttributes);

    ASSERT_FALSE(during.empty()) << "a batch this long is shown";
    const std::regex shape(U8(u"Quenbrook 1\\.0 — 正在处理第 ([1-3]) / 3 个文件夹，已处理 ([0-9,]+) 个文件"));
    int lastFolder = 0;
    long lastFiles = 0;
    bool grouped = false;
    for (const Look& look : during) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(look.caption, parts, shape)) << look.caption;
        const int folder = std::stoi(parts[1]);
        std::string digits = parts[2];
        grouped = grouped || digits.find(',') != std::string::npos;
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        const long files = std::stol(digits);
        EXPECT_GE(folder, lastFolder);
        EXPECT_GT(files, lastFiles) << "every turn comes after more files";
        EXPECT_LE(files, 3L * kFilesPerMonth);
        lastFolder = folder;
        lastFiles = files;
        EXPECT_EQ(look.cursor, crHourGlass);
        EXPECT_FALSE(look.enabled) << "the window takes no input";
        EXPECT_TRUE(look.busy) << "and refuses to close";
    }
    EXPECT_EQ(lastFolder, 3);
    EXPECT_TRUE(grouped) << "thousands are grouped";

    // The taskbar button: one window, one total, never going back, the total reached, then taken away.
    const auto& reports = p.busy.reports;
    ASSERT_GE(reports.size(), 3u);
    std::uint64_t lastDone = 0;
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].window, F().Handle());
        EXPECT_EQ(reports[i].total, 3000u);
        EXPECT_GE(reports[i].done, lastDone);
        lastDone = reports[i].done;
    }
    EXPECT_EQ(reports[reports.size() - 2].done, 3000u);
    EXPECT_EQ(reports.back().total, 0u);

    // The summary is today's, over a window that is itself again.
    EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth));
    ExpectAsBefore(atBox);
    ExpectAsBefore(Now());
    EXPECT_EQ(p.fs.writes.size(), 3u * kFilesPerMonth);
    EXPECT_EQ(p.fs.RawAttributes(File(kMonths[2], kFilesPerMonth - 1)), 0x20u);
}

TEST_F(LongBatchTest, AShortBatchShowsNothing)
{
    StartWithManyFiles();
    p.clock.step = 0;
    Watch();
    Press(F().btn_AddAttributes);
    EXPECT_TRUE(during.empty());
    EXPECT_TRUE(p.busy.reports.empty());
    EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth));
    ExpectAsBefore(atBox);
}

TEST_F(LongBatchTest, AFileThatVanishesEndsTheRunAndLeavesTheWindowAsBefore)
{
    StartWithManyFiles();
    // Removed once the last month has been listed: its last file is gone before its turn.
    const String victim = File(kMonths[2], kFilesPerMonth - 1);
    Watch();
    p.busy.Meanwhile = [&] {
        during.push_back(Now());
        if (during.back().caption.find(U8(u"第 3 / 3")) != std::string::npos)
            p.fs.Remove(victim);
    };
    Press(F().btn_DelAttributes);

    ASSERT_FALSE(during.empty());
    ASSERT_EQ(Boxes().size(), 1u) << "the error box and no summary";
    EXPECT_EQ(LastBoxText(), U8(u"The specified file was not found\r\n[" + victim + u"]."));
    EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
    EXPECT_EQ(p.fs.writes.size(), 3u * kFilesPerMonth - 1) << "every file before it";
    ExpectAsBefore(atBox);
    ExpectAsBefore(Now());
    ASSERT_FALSE(p.busy.reports.empty());
    EXPECT_EQ(p.busy.reports.back().total, 0u) << "the taskbar button shows no progress";
}

// Whatever reaches the window while the batch runs starts nothing: the user's clicks are
// dropped, a close sent to it is refused, and what was posted (a close, the watch's word that a
// file arrived) waits in the queue until the batch and its summary are over.
struct Arrival {
    const char* name;
    bool sendClose;
    bool postClose;
    bool closedAfter;
};

void PrintTo(const Arrival& arrival, std::ostream* out) { *out << arrival.name; }

class LongBatchArrivalTest : public LongBatchTest, public ::testing::WithParamInterface<Arrival> {};

TEST_P(LongBatchArrivalTest, NothingThatArrivesDuringTheBatchStartsASecondOperation)
{
    const Arrival& c = GetParam();
    StartWithManyFiles();
    Press(F().btn_MonitorNewFiles);
    ASSERT_NE(F().Watch(), nullptr);
    F().rb_AllYearMonths.SetChecked(true);
    F().chk_ReadOnly.SetChecked(false);
    F().chk_Hide.SetChecked(true);
    const String created = Month(u"2024-05") + u"\\new.docx";

    bool arrived = false;
    bool closedDuring = false;
    p.busy.Meanwhile = [&] {
        closedDuring = closedDuring || F().Closed() || Application.Terminated();
        if (arrived)
            return;
        arrived = true;
        p.fs.MakeFile(created, 0x21);  // the watch posts its word
        p.windows.input.push_back([&] { F().btn_DelAttributes.Click(); });
        p.windows.input.push_back([&] { F().chk_Hide.Click(); });
        if (c.sendClose)
            p.windows.SendMsg(F().Handle(), WM_CLOSE_, 0, 0);
        if (c.postClose)
            p.windows.PostMsg(F().Handle(), WM_CLOSE_, 0, 0);
    };
    Press(F().btn_AddAttributes);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(closedDuring);
    EXPECT_EQ(p.fs.RawAttributes(created), 0x23u) << "hidden by the batch, read-only still: the watch's word waits";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth + 1));

    Application.ProcessMessages();
    EXPECT_EQ(p.fs.RawAttributes(created), 0x22u) << "the watch's word is handled after the batch";
    EXPECT_EQ(Boxes().size(), 1u) << "the click started no second batch";
    EXPECT_EQ(p.fs.RawAttributes(File(kMonths[0], 0)), 0x23u);
    EXPECT_TRUE(F().chk_Hide.Checked()) << "nor changed a box";
    EXPECT_EQ(F().Closed(), c.closedAfter);
    EXPECT_EQ(Application.Terminated(), c.closedAfter);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, LongBatchArrivalTest,
                         ::testing::Values(Arrival{"ClickAndArrival", false, false, false},
                                           Arrival{"CloseSent", true, false, false},
                                           Arrival{"ClosePosted", false, true, true}),
                         [](const ::testing::TestParamInfo<Arrival>& info) { return std::string(info.param.name); });
