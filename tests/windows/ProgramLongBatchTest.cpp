// A batch over a few thousand real files on its own thread, watched from another thread as the
// system and other programs see the window: it answers WM_NULL within a short time, its caption
// shows the progress, clicks and commands posted to it meanwhile start nothing (no second batch
// follows), a file that arrives in the watched folder meanwhile loses read-only at once, the
// watch being on a thread of its own; after the summary box the window is the window it was.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/win32/Handles.h"
#include "tests/windows/ProgramFixture.h"

namespace {

constexpr int kFilesPerMonth = 3000;
const char16_t* const kMonths[] = {u"2023-04", u"2023-05"};
// Far above the window's own turn (50 ms), far below the system's hang verdict (5 s).
constexpr DWORD kShortTimeMs = 1500;

// What another thread sees of the main window while the batch runs on the GUI thread.
class Watcher {
public:
    // A thread of the system's own: the product's C++ runtime has no std::thread. The arrival is
    // made read-only in the watched folder while the batch runs.
    Watcher(HWND main, HWND add, HWND del, String arrival)
        : main_(main),
          add_(add),
          del_(del),
          arrival_(std::move(arrival)),
          thread_(::CreateThread(nullptr, 0, &Watcher::Start, this, 0, nullptr))
    {
        if (!thread_)
            ended_ = true;
    }
    ~Watcher() { Stop(); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Called on the window's thread, which answers what the watcher sends until it has ended.
    void Stop()
    {
        stop_ = true;
        MSG msg{};
        while (!ended_)
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        if (thread_)
            ::WaitForSingleObject(thread_.Get(), INFINITE);
    }

    // Filled by the watching thread; read after Stop.
    std::vector<String> progressCaptions;
    int answeredDuringProgress = 0;
    DWORD slowestAnswerMs = 0;
    bool unanswered = false;
    bool clicksPosted = false;
    bool commandSent = false;

private:
    static DWORD WINAPI Start(void* watcher)
    {
        static_cast<Watcher*>(watcher)->Run();
        return 0;
    }

    void Run()
    {
        while (!stop_) {
            const String caption = Caption();
            const bool inProgress = caption.find(u"正在处理") != String::npos;
            if (inProgress) {
                progressCaptions.push_back(caption);
                if (!clicksPosted)
                    Interfere();
            }
            const DWORD start = ::GetTickCount();
            DWORD_PTR result = 0;
            if (!::SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
                unanswered = true;
            const DWORD took = ::GetTickCount() - start;
            if (inProgress) {
                ++answeredDuringProgress;
                slowestAnswerMs = took > slowestAnswerMs ? took : slowestAnswerMs;
            }
            ::Sleep(5);
        }
        ended_ = true;
    }

    // The text as the window manager keeps it, without asking the window's thread.
    String Caption() const
    {
        wchar_t text[256] = {};
        const int length = ::InternalGetWindowText(main_, text, 256);
        return S(std::wstring(text, static_cast<std::size_t>(length)));
    }

    // The user clicks "添加指定属性" and presses space on it; another program clicks both batch
    // buttons, posts the command of "添加指定属性" as an accelerator would and sends that of
    // "删除指定属性"; a file arrives.
    void Interfere()
    {
        clicksPosted = true;
        const UniqueFileHandle file(::CreateFileW(W(arrival_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, nullptr));
        ::PostMessageW(add_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::PostMessageW(add_, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        ::PostMessageW(add_, WM_KEYDOWN, VK_SPACE, 0);
        ::PostMessageW(add_, WM_KEYUP, VK_SPACE, 0);
        ::PostMessageW(add_, BM_CLICK, 0, 0);
        ::PostMessageW(del_, BM_CLICK, 0, 0);
        ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(add_), BN_CLICKED), reinterpret_cast<LPARAM>(add_));
        DWORD_PTR result = 0;
        commandSent = ::SendMessageTimeoutW(main_, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(del_), BN_CLICKED),
                                            reinterpret_cast<LPARAM>(del_), SMTO_NORMAL, 5000, &result) != 0;
    }

    HWND main_;
    HWND add_;
    HWND del_;
    const String arrival_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    UniqueKernelHandle thread_;
};

class ProgramLongBatchTest : public ProgramTest {
protected:
    String File(const char16_t* month, int n) const
    {
        return AccountFileDir(u"wxid_long") + u"\\" + month + u"\\" + IntToStr(n) + u".dat";
    }

    // The watch runs on another account's month; the batch is over wxid_long's months.
    void LayOut()
    {
        AddAccount(u"wxid_long", {kMonths[0], kMonths[1]});
        AddAccount(u"wxid_watched", {CurrentMonth().c_str()});
        for (const char16_t* month : kMonths)
            for (int n = 0; n < kFilesPerMonth; ++n)
                scratch.MakeFile(File(month, n).substr(scratch.Path().size() + 1), "x", FILE_ATTRIBUTE_READONLY);
        Start();
        Show();
        const auto& items = Items();
        const int watched = static_cast<int>(std::find(items.begin(), items.end(), u"wxid_watched") - items.begin());
        const int batch = static_cast<int>(std::find(items.begin(), items.end(), u"wxid_long") - items.begin());
        PickEntry(watched);
        ClickSpeedButton(btn_MonitorNewFiles);
        ASSERT_NE(F().Watch(), nullptr);
        PickEntry(batch);
        Click(rb_AllYearMonths);
        ASSERT_TRUE(Checked(chk_ReadOnly));
    }
    String Arrival() const { return AccountFileDir(u"wxid_watched") + u"\\" + CurrentMonth() + u"\\新到.jpg"; }

    int StillReadOnly() const
    {
        int count = 0;
        for (const char16_t* month : kMonths)
            for (int n = 0; n < kFilesPerMonth; ++n)
                if (AttributesOf(File(month, n)) & FILE_ATTRIBUTE_READONLY)
                    ++count;
        return count;
    }
};

}  // namespace

TEST_F(ProgramLongBatchTest, TheWindowAnswersAndShowsProgressAndIsAsBeforeAfterTheSummary)
{
    LayOut();
    const HWND main = F().Handle();
    const HWND del = Hwnd(btn_DelAttributes);
    ::SetFocus(del);
    ASSERT_EQ(::GetFocus(), del);
    const String captionBefore = TextOf(main);

    // The window as it is while the summary box is up.
    bool enabledAtBox = false;
    String captionAtBox;
    HCURSOR cursorAtBox = nullptr;
    bool busyAtBox = true;
    DWORD arrivalAtBox = 0;
    dialogs.Showing = [&](const RecordingDialogs::Box&) {
        enabledAtBox = ::IsWindowEnabled(main) != FALSE;
        captionAtBox = TextOf(main);
        cursorAtBox = ::GetCursor();
        busyAtBox = F().Busy();
        arrivalAtBox = AttributesOf(Arrival());
    };

    Watcher watcher(main, Hwnd(btn_AddAttributes), del, Arrival());
    const auto started = std::chrono::steady_clock::now();
    Click(btn_DelAttributes);
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    watcher.Stop();

    ASSERT_FALSE(watcher.progressCaptions.empty()) << "the batch took " << tookMs << " ms and showed no progress";
    EXPECT_EQ(watcher.progressCaptions.front().rfind(captionBefore + u" — 正在处理第 ", 0), 0u)
        << U8(watcher.progressCaptions.front());
    EXPECT_NE(U8(watcher.progressCaptions.back()).find(U8(u"/ 2 个文件夹，已处理 ")), std::string::npos)
        << U8(watcher.progressCaptions.back());
    EXPECT_GT(watcher.answeredDuringProgress, 0);
    EXPECT_LT(watcher.slowestAnswerMs, kShortTimeMs);
    EXPECT_FALSE(watcher.unanswered);
    EXPECT_TRUE(watcher.commandSent) << "the command was taken";

    // The summary is today's, over the window as it was.
    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"已处理 \r\r文件夹：2 个\r文件：" + IntToStr(2 * kFilesPerMonth) + u" 个文件"));
    EXPECT_TRUE(enabledAtBox);
    EXPECT_EQ(U8(captionAtBox), U8(captionBefore));
    EXPECT_NE(cursorAtBox, ::LoadCursorW(nullptr, IDC_WAIT)) << "the hourglass is gone";
    EXPECT_FALSE(busyAtBox) << "the window takes input again";
    EXPECT_EQ(StillReadOnly(), 0);
    ASSERT_NE(arrivalAtBox, INVALID_FILE_ATTRIBUTES) << "the file arrived during the batch";

    // The arrival loses read-only whether or not the batch has ended; nothing posted meanwhile
    // starts anything now.
    EXPECT_TRUE(PumpUntil([&] { return (AttributesOf(Arrival()) & FILE_ATTRIBUTE_READONLY) == 0; }));
    EXPECT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(StillReadOnly(), 0) << "no second batch";
    EXPECT_FALSE(F().Closed());
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_TRUE(::IsWindowVisible(main));
    EXPECT_EQ(U8(TextOf(main)), U8(captionBefore));
    EXPECT_EQ(::GetFocus(), del) << "the focus is where it was";
}

namespace {

// Another thread posts what any program on the desktop can post to the window while the batch
// runs: the batch's own word of its end, then WM_QUIT; and it keeps asking the window for an answer
// to WM_NULL meanwhile.
class Forger {
public:
    explicit Forger(HWND main) : main_(main), thread_(::CreateThread(nullptr, 0, &Forger::Start, this, 0, nullptr))
    {
        if (!thread_)
            ended_ = true;
    }
    ~Forger() { Stop(); }
    Forger(const Forger&) = delete;
    Forger& operator=(const Forger&) = delete;

    // On the window's thread, which answers the forger until it has ended.
    void Stop()
    {
        stop_ = true;
        MSG msg{};
        while (!ended_)
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        if (thread_)
            ::WaitForSingleObject(thread_.Get(), INFINITE);
    }

    bool forgedDone = false;
    bool forgedQuit = false;
    DWORD slowestAnswerMs = 0;
    bool unanswered = false;

private:
    static DWORD WINAPI Start(void* forger)
    {
        static_cast<Forger*>(forger)->Run();
        return 0;
    }

    void Run()
    {
        DWORD doneAt = 0;
        while (!stop_) {
            wchar_t text[256] = {};
            const int length = ::InternalGetWindowText(main_, text, 256);
            const bool inProgress = std::wstring(text, static_cast<std::size_t>(length)).find(L"正在处理") != std::wstring::npos;
            if (inProgress && !forgedDone) {
                forgedDone = ::PostMessageW(main_, WM_BATCHDONE, 0, 0) != FALSE;
                doneAt = ::GetTickCount();
            }
            // Half a second of answers after the forged end, then the forged quit.
            if (inProgress && forgedDone && !forgedQuit && ::GetTickCount() - doneAt > 500)
                forgedQuit = ::PostMessageW(main_, WM_QUIT, 0, 0) != FALSE;
            if (forgedDone && !forgedQuit) {
                const DWORD start = ::GetTickCount();
                DWORD_PTR result = 0;
                if (!::SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
                    unanswered = true;
                const DWORD took = ::GetTickCount() - start;
                slowestAnswerMs = took > slowestAnswerMs ? took : slowestAnswerMs;
            }
            ::Sleep(5);
        }
        ended_ = true;
    }

    HWND main_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    UniqueKernelHandle thread_;
};

}  // namespace

// A forged word of the batch's end makes the window wait for nothing: it answers on, and the batch
// ends as it would. A forged WM_QUIT is a close: after the batch and its summary, with the user's
// choice saved.
TEST_F(ProgramLongBatchTest, ForgedWordsOfTheBatchNeitherFreezeTheWindowNorLoseAChoice)
{
    LayOut();
    const HWND main = F().Handle();
    Click(chk_Hide);  // the user's choice, which the close must save
    ASSERT_TRUE(Checked(chk_Hide));

    Forger forger(main);
    Click(btn_DelAttributes);
    forger.Stop();

    ASSERT_TRUE(forger.forgedDone) << "the batch ended before the forger saw it";
    EXPECT_FALSE(forger.unanswered);
    EXPECT_LT(forger.slowestAnswerMs, kShortTimeMs) << "the forged end made the window wait";
    ASSERT_TRUE(forger.forgedQuit) << "the batch ended before the forged quit";
    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"已处理 \r\r文件夹：2 个\r文件：" + IntToStr(2 * kFilesPerMonth) + u" 个文件"));
    EXPECT_EQ(StillReadOnly(), 0);
    EXPECT_TRUE(F().Closed()) << "the forged quit closed the window after the summary";
    EXPECT_TRUE(Ended());
    const Bytes saved = real.fs.ReadAllBytes(SettingsFileNameFor(real.process.ExePath()));
    const std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("Hide=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("YearMonthOrd=2\r\n"), std::string::npos) << text;
}
