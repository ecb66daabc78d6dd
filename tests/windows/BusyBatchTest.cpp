// A batch that runs long enough to be shown: its progress in the caption and on the taskbar
// button, the window out of the user's reach meanwhile, and everything as before at its end.
// The clock moves on by one millisecond at every look, so a batch over a thousand files runs
// "long". The in-memory worker runs the batch on the test's thread; the window's thread, which
// goes on turning while a real batch's thread works, is turned here before every tenth file call.
#include <algorithm>
#include <regex>

#include "tests/windows/MemoryProgramFixture.h"

namespace {

constexpr int kFilesPerMonth = 400;
const char16_t* const kMonths[] = {u"2024-03", u"2024-04", u"2024-05"};

// What the window looked like at one moment.
struct Look {
    std::string caption;
    bool waitCursor = false;
    bool enabled = true;
    bool busy = false;
};

}  // namespace

class BusyBatchTest : public MemoryProgramTest {
protected:
    String Month(const char16_t* month) const { return FileDir(u"wxid_a") + u"\\" + month; }
    String File(const char16_t* month, int n) const { return Month(month) + u"\\" + IntToStr(n) + u".txt"; }

    void StartWithManyFiles()
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", {kMonths[0], kMonths[1], kMonths[2]});
        for (const char16_t* month : kMonths)
            for (int n = 0; n < kFilesPerMonth; ++n)
                p.fs.MakeFile(File(month, n), 0x21);
        Start();
        Show();
        Click(rb_AllYearMonths);
        p.clock.step = 1;
    }

    Look Now() const
    {
        return {U8(Caption()), ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT), ::IsWindowEnabled(F().Handle()) != FALSE,
                F().Busy()};
    }
    static void ExpectAsBefore(const Look& look)
    {
        EXPECT_EQ(look.caption, "Quenbrook 1.0");
        EXPECT_FALSE(look.waitCursor);
        EXPECT_TRUE(look.enabled);
        EXPECT_FALSE(look.busy);
    }

    // Every look taken while the batch ran that showed new progress, every look at all, and the
    // look when its one box came up.
    std::vector<Look> during;
    std::vector<Look> all;
    Look atBox;
    std::function<void()> Meanwhile;  // after each turn of the window's thread
    void Watch()
    {
        p.fs.BeforeCall = [this, calls = 0](const char*, const String&) mutable {
            // Only the batch's own calls (its worker is the last made): the watch's steps run on
            // this thread too here, and the window's thread never runs inside one of them.
            if (!p.workers.InLastMadesStep() || ++calls % 10 != 0)
                return;
            Pump();
            all.push_back(Now());
            const std::string& caption = all.back().caption;
            if (caption != "Quenbrook 1.0" && (during.empty() || during.back().caption != caption))
                during.push_back(all.back());
            if (Meanwhile)
                Meanwhile();
        };
        p.dialogs.Showing = [this](const RecordingDialogs::Box&) { atBox = Now(); };
    }
    ~BusyBatchTest() override { p.fs.BeforeCall = nullptr; }
};

TEST_F(BusyBatchTest, ProgressGoesUpInOrderAndEndsAtTheTotal)
{
    StartWithManyFiles();
    Watch();
    Click(btn_DelAttributes);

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
        EXPECT_TRUE(look.waitCursor);
        EXPECT_FALSE(look.enabled) << "the window takes no input";
        EXPECT_TRUE(look.busy) << "and refuses to close";
    }
    EXPECT_EQ(lastFolder, 3);
    EXPECT_TRUE(grouped) << "thousands are grouped";
    for (const Look& look : all)
        EXPECT_FALSE(look.enabled) << "out of the user's reach from the first file on";

    // The taskbar button: one window, one total, never going back, the total reached, then taken away.
    const auto& reports = busy.reports;
    ASSERT_GE(reports.size(), 3u);
    std::uint64_t lastDone = 0;
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].window, reinterpret_cast<WindowHandle>(F().Handle()));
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
}

TEST_F(BusyBatchTest, AShortBatchShowsNothing)
{
    StartWithManyFiles();
    p.clock.step = 0;
    Watch();
    Click(btn_AddAttributes);
    EXPECT_TRUE(during.empty());
    EXPECT_TRUE(busy.reports.empty());
    Pump();
    EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth));
    ExpectAsBefore(atBox);
}

TEST_F(BusyBatchTest, AFileThatVanishesIsCountedApartAndTheWindowIsAsBefore)
{
    StartWithManyFiles();
    // Removed once the last month is under way: its last file is gone before its turn.
    const String victim = File(kMonths[2], kFilesPerMonth - 1);
    Watch();
    Meanwhile = [&] {
        if (!during.empty() && during.back().caption.find(U8(u"第 3 / 3")) != std::string::npos)
            p.fs.Remove(victim);
    };
    Click(btn_DelAttributes);
    Pump();

    ASSERT_FALSE(during.empty());
    ASSERT_EQ(Boxes().size(), 1u) << "the summary alone";
    EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth - 1) + "\r\r1 个文件在处理时已不存在");
    EXPECT_EQ(U8(Boxes()[0].caption), "处理完毕");
    EXPECT_EQ(p.fs.writes.size(), 3u * kFilesPerMonth - 1) << "every other file";
    ExpectAsBefore(atBox);
    ExpectAsBefore(Now());
    ASSERT_FALSE(busy.reports.empty());
    EXPECT_EQ(busy.reports.back().total, 0u) << "the taskbar button shows no progress";
}

// Whatever reaches the window while the batch runs starts nothing: a click posted to a button,
// a 删除指定属性 command sent to the window; a close, sent or posted, waits for the batch and its
// summary. The watch goes on meanwhile on its own thread.
TEST_F(BusyBatchTest, NothingThatArrivesDuringTheBatchStartsASecondOperation)
{
    struct Case {
        const char* name;
        bool sendClose;
        bool postClose;
    } const cases[] = {
        {"clicks and an arrival", false, false},
        {"a close sent", true, false},
        {"a close posted", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(root);
        StartWithManyFiles();
        ClickSpeedButton(btn_MonitorNewFiles);
        ASSERT_NE(F().Watch(), nullptr);
        Click(rb_AllYearMonths);
        SetCheck(chk_ReadOnly, false);
        SetCheck(chk_Hide, true);
        const String created = Month(u"2024-05") + u"\\new.docx";

        bool arrived = false;
        bool closedDuring = false;
        Watch();
        Meanwhile = [&] {
            closedDuring = closedDuring || F().Closed();
            if (arrived)
                return;
            arrived = true;
            p.fs.MakeFile(created, 0x21);  // the watch posts its word
            ::PostMessageW(Hwnd(btn_DelAttributes), BM_CLICK, 0, 0);
            ::SendMessageW(F().Handle(), WM_COMMAND, MAKEWPARAM(btn_DelAttributes, BN_CLICKED),
                           reinterpret_cast<LPARAM>(Hwnd(btn_DelAttributes)));
            if (c.sendClose)
                ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
            if (c.postClose)
                ::PostMessageW(F().Handle(), WM_CLOSE, 0, 0);
        };
        Click(btn_AddAttributes);
        Meanwhile = nullptr;
        p.fs.BeforeCall = nullptr;
        Pump();
        ASSERT_TRUE(arrived);
        EXPECT_FALSE(closedDuring);
        ASSERT_EQ(Boxes().size(), 1u) << "one summary: the command sent started no second batch";
        EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth + 1));
        EXPECT_EQ(p.fs.RawAttributes(created), 0x22u) << "hidden by the batch, read-only cleared by the watch";
        EXPECT_EQ(p.fs.RawAttributes(File(kMonths[0], 0)), 0x23u);
        EXPECT_EQ(F().Closed(), c.sendClose || c.postClose) << "a close waits for the batch's end";
        if (F().Closed()) {
            EXPECT_NE(IniText().find("Hide=1"), std::string::npos) << IniText();
        }
    }
}

// A word of the batch's end that any program posts while it runs ends nothing; the batch's own
// word, lost (a queue too full to take it), is made up for: the loop finds the batch ended once
// its queue is empty, and the summary comes all the same.
TEST_F(BusyBatchTest, AForgedWordOfTheEndEndsNothingAndALostOneIsMadeUpFor)
{
    StartWithManyFiles();
    Watch();
    std::optional<bool> busyAfterForgery;
    Meanwhile = [&] {
        if (busyAfterForgery)
            return;
        ::PostMessageW(F().Handle(), WM_BATCHDONE, 0, 0);
        Pump();
        busyAfterForgery = F().Busy();
    };
    // The batch runs to its end inside the click, here; its word waits in the queue.
    ::SendMessageW(Hwnd(btn_DelAttributes), BM_CLICK, 0, 0);
    ASSERT_TRUE(busyAfterForgery.has_value());
    EXPECT_TRUE(*busyAfterForgery) << "the forged word ended the batch";
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();

    MSG lost{};
    ASSERT_TRUE(::PeekMessageW(&lost, F().Handle(), WM_BATCHDONE, WM_BATCHDONE, PM_REMOVE));
    EXPECT_TRUE(F().Busy());
    Pump();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth));
    ExpectAsBefore(Now());
}
