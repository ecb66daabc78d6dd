// A batch that runs long enough to be shown: its progress in the caption and on the taskbar
// button, the window out of the user's reach meanwhile, and everything as before at its end.
// The clock moves on by one millisecond at every look, so a batch over a thousand files runs
// "long" and the window is looked after every few dozen files.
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

    // Every look taken while the batch ran, and the look when its one box came up.
    std::vector<Look> during;
    Look atBox;
    void Watch()
    {
        busy.Meanwhile = [this] { during.push_back(Now()); };
        p.dialogs.Showing = [this](const RecordingDialogs::Box&) { atBox = Now(); };
    }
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
    EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth));
    ExpectAsBefore(atBox);
}

TEST_F(BusyBatchTest, AFileThatVanishesEndsTheRunAndLeavesTheWindowAsBefore)
{
    StartWithManyFiles();
    // Removed once the last month is under way: its last file is gone before its turn.
    const String victim = File(kMonths[2], kFilesPerMonth - 1);
    Watch();
    busy.Meanwhile = [&] {
        during.push_back(Now());
        if (during.back().caption.find(U8(u"第 3 / 3")) != std::string::npos)
            p.fs.Remove(victim);
    };
    Click(btn_DelAttributes);

    ASSERT_FALSE(during.empty());
    ASSERT_EQ(Boxes().size(), 1u) << "the error box and no summary";
    EXPECT_EQ(LastBoxText(), U8(u"找不到指定的文件\r\n[" + victim + u"]."));
    EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
    EXPECT_EQ(p.fs.writes.size(), 3u * kFilesPerMonth - 1) << "every file before it";
    ExpectAsBefore(atBox);
    ExpectAsBefore(Now());
    ASSERT_FALSE(busy.reports.empty());
    EXPECT_EQ(busy.reports.back().total, 0u) << "the taskbar button shows no progress";
}

// Whatever reaches the window while the batch runs starts nothing: the user's clicks are
// dropped, a close sent to it is refused, and what was posted (a close, the watch's word that a
// file arrived) waits in the queue until the batch and its summary are over.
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
        busy.Meanwhile = [&] {
            closedDuring = closedDuring || F().Closed();
            if (arrived)
                return;
            arrived = true;
            p.fs.MakeFile(created, 0x21);  // the watch posts its word
            const auto postClick = [](HWND control) {
                ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
                ::PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
            };
            postClick(Hwnd(btn_DelAttributes));
            postClick(Hwnd(chk_Hide));
            ::PostMessageW(Hwnd(btn_DelAttributes), BM_CLICK, 0, 0);
            if (c.sendClose)
                ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
            if (c.postClose)
                ::PostMessageW(F().Handle(), WM_CLOSE, 0, 0);
        };
        Click(btn_AddAttributes);
        busy.Meanwhile = nullptr;
        ASSERT_TRUE(arrived);
        EXPECT_FALSE(closedDuring);
        EXPECT_EQ(p.fs.RawAttributes(created), 0x23u) << "hidden by the batch, read-only still: the watch's word waits";
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(LastBoxText(), Summary(3, 3 * kFilesPerMonth + 1));

        Pump();
        EXPECT_EQ(p.fs.RawAttributes(created), 0x22u) << "the watch's word is handled after the batch";
        EXPECT_EQ(Boxes().size(), 1u) << "the clicks started no second batch";
        EXPECT_EQ(p.fs.RawAttributes(File(kMonths[0], 0)), 0x23u);
        EXPECT_EQ(F().Closed(), c.postClose);
        if (F().Closed()) {
            EXPECT_NE(IniText().find("Hide=1"), std::string::npos) << "nor changed a box: " << IniText();
        } else {
            EXPECT_TRUE(Checked(chk_Hide)) << "nor changed a box";
        }
    }
}
