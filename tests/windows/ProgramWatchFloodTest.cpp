// The watch under a flood of 20,000 read-only files that another program makes, on the real
// system: a stop in the middle of it returns to the window at once, the window answering other
// programs meanwhile; and the user's own "添加指定属性" with read-only over this month, clicked
// while watching, stays added.
#include <atomic>

#include "platform/win32/Handles.h"
#include "tests/windows/ProgramFixture.h"

namespace {

constexpr int kFlood = 20000;
// What the window owes the user when the watch is stopped, however busy the watch is.
constexpr DWORD kStopMs = 100;

// Another program asking the window for WM_NULL over and over, from a thread of the system's own
// (the product's C++ runtime has no std::thread), timing each answer.
class Sampler {
public:
    explicit Sampler(HWND window) : window_(window), thread_(::CreateThread(nullptr, 0, &Sampler::Start, this, 0, nullptr)) {}
    ~Sampler() { Stop(); }
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    // From the window's thread, which answers until the sampler has ended.
    void Stop()
    {
        stop_ = true;
        MSG msg{};
        while (thread_ && ::WaitForSingleObject(thread_.Get(), 0) == WAIT_TIMEOUT)
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    bool Started() const { return static_cast<bool>(thread_); }
    // The slowest answer since the last call, and how many answers there were.
    DWORD TakeSlowest(int& answers)
    {
        answers = answers_.exchange(0);
        return slowest_.exchange(0);
    }

private:
    static DWORD WINAPI Start(void* sampler)
    {
        static_cast<Sampler*>(sampler)->Run();
        return 0;
    }
    void Run()
    {
        while (!stop_) {
            const ULONGLONG start = ::GetTickCount64();
            DWORD_PTR result = 0;
            ::SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
            const DWORD took = static_cast<DWORD>(::GetTickCount64() - start);
            DWORD before = slowest_.load();
            while (took > before && !slowest_.compare_exchange_weak(before, took)) {
            }
            ++answers_;
            ::Sleep(2);
        }
    }

    const HWND window_;
    std::atomic<bool> stop_{false};
    std::atomic<DWORD> slowest_{0};
    std::atomic<int> answers_{0};
    UniqueKernelHandle thread_;
};

class ProgramWatchFloodTest : public ProgramTest {
protected:
    const String account = u"wxid_flood";
    String monthDir;

    void SetUp() override
    {
        monthDir = AddAccount(account, {CurrentMonth().c_str()}) + u"\\" + CurrentMonth();
        Start();
        Show();
        ASSERT_EQ(U8(Text(cbb_WxIDList)), U8(account));
        ClickSpeedButton(btn_MonitorNewFiles);
        ASSERT_NE(F().Watch(), nullptr);
    }

    // As filemaker names the files of a burst.
    String FloodFile(int n) const
    {
        wchar_t name[32];
        ::swprintf(name, 32, L"\\burst-%04d.dat", n);
        return monthDir + S(name);
    }
    bool Writable(const String& path) { return (AttributesOf(path) & FILE_ATTRIBUTE_READONLY) == 0; }
    // The folder's read-only files, and all its files, from one listing.
    int ReadOnlyFiles(int& files) const
    {
        int readOnly = 0;
        files = 0;
        WIN32_FIND_DATAW entry{};
        const HANDLE find = ::FindFirstFileW(W(monthDir + u"\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            ++files;
            readOnly += (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 1 : 0;
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
        return readOnly;
    }

    // filemaker making the flood, not waited for.
    UniqueKernelHandle StartFlood()
    {
        const String exe = ExtractFileDir(Win32Process().ExePath()) + u"\\filemaker.exe";
        std::wstring line = W(u"\"" + exe + u"\" burst \"" + monthDir + u"\" " + IntToStr(kFlood));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        if (!::CreateProcessW(W(exe).c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
            return UniqueKernelHandle();
        ::CloseHandle(child.hThread);
        return UniqueKernelHandle(child.hProcess);
    }
    bool Ended(const UniqueKernelHandle& process, DWORD milliseconds)
    {
        const HANDLE handle = process.Get();
        return PumpUntil([&] { return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }, milliseconds);
    }
};

}  // namespace

TEST_F(ProgramWatchFloodTest, AStopInTheMiddleOfAFloodReturnsAtOnce)
{
    const UniqueKernelHandle flood = StartFlood();
    ASSERT_TRUE(flood);
    // The watch well into the flood: a file far into it cleared, the flood still coming.
    ASSERT_TRUE(PumpUntil([&] { return Writable(FloodFile(2000)); }, 120000));
    Sampler sampler(F().Handle());
    ASSERT_TRUE(sampler.Started());
    PumpUntil([] { return false; }, 300);
    int answers = 0;
    const DWORD slowestWatching = sampler.TakeSlowest(answers);
    EXPECT_GT(answers, 0);

    const ULONGLONG asked = ::GetTickCount64();
    ClickSpeedButton(btn_MonitorNewFiles);
    const ULONGLONG stopTook = ::GetTickCount64() - asked;
    PumpUntil([] { return false; }, 300);
    const DWORD slowestStopping = sampler.TakeSlowest(answers);
    sampler.Stop();

    EXPECT_EQ(F().Watch(), nullptr);
    EXPECT_LE(stopTook, kStopMs) << "the stop returned to the window";
    EXPECT_LE(slowestStopping, kStopMs) << "the window's slowest answer around the stop";
    EXPECT_LE(slowestWatching, kStopMs) << "the window's slowest answer while the watch worked";
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0");

    // The rest of the flood is not needed: what came after the stop keeps read-only.
    ::TerminateProcess(flood.Get(), 0);
    EXPECT_TRUE(Ended(flood, 60000)) << "filemaker";
    int files = 0;
    EXPECT_GT(ReadOnlyFiles(files), 0);
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

// The watch hears of the batch's own writes, 20,000 of them, and must not take them for WeChat's.
TEST_F(ProgramWatchFloodTest, AddingReadOnlyWhileWatchingStaysAdded)
{
    const UniqueKernelHandle flood = StartFlood();
    ASSERT_TRUE(flood);
    ASSERT_TRUE(Ended(flood, 300000)) << "filemaker";
    int files = 0;
    ASSERT_TRUE(PumpUntil([&] { return ReadOnlyFiles(files) == 0; }, 300000)) << "every arrival cleared";
    ASSERT_EQ(files, kFlood);

    // The watch set "本月" and read-only alone as it started.
    ASSERT_TRUE(Checked(rb_CurMonth));
    ASSERT_TRUE(Checked(chk_ReadOnly));
    Click(btn_AddAttributes);
    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    EXPECT_NE(U8(dialogs.boxes[0].text).find("20000"), std::string::npos) << Boxes();
    // A file that arrives after the batch is cleared: the watch has worked off everything before it.
    const String after = monthDir + u"\\之后.jpg";
    ASSERT_EQ(RunOutside(u"filemaker.exe", {u"make", after, u"r"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return Writable(after); }, 120000));
    EXPECT_EQ(ReadOnlyFiles(files), kFlood) << "the batch's read-only stays on every file it changed";
    EXPECT_NE(F().Watch(), nullptr);
}
