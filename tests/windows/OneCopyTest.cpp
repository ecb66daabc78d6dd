// One copy per session against what another program on the desktop can do: make the session's
// mutex of the program's name first, and a window of the main window's class that answers the
// program's come-forward message as a copy would (winprobe squat, a process of its own).
#include "tests/windows/MemoryProgramFixture.h"
#include "ui/OneCopy.h"

namespace {

// winprobe.exe squatting, in a process of its own, from its window's making until End.
class Squatter {
public:
    Squatter()
    {
        wchar_t exe[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring probe = exe;
        probe = probe.substr(0, probe.rfind(L'\\')) + L"\\winprobe.exe";
        std::wstring line = L"\"" + probe + L"\" squat 120";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        if (!::CreateProcessW(probe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
            return;
        process_.Reset(child.hProcess);
        ::CloseHandle(child.hThread);
        for (int look = 0; look < 600 && !window_; ++look) {
            window_ = ::FindWindowW(L"TfrmQuenbrook", L"squatter");
            if (!window_ && ::WaitForSingleObject(process_.Get(), 100) != WAIT_TIMEOUT)
                break;
        }
    }
    ~Squatter() { End(); }
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;

    HWND Window() const { return window_; }
    // Ends it: how often it was asked to come forward, or -1 when it did not end.
    int End()
    {
        if (!process_)
            return -1;
        if (window_)
            ::PostMessageW(window_, WM_CLOSE, 0, 0);
        window_ = nullptr;
        DWORD code = DWORD(-1);
        if (::WaitForSingleObject(process_.Get(), 30000) != WAIT_OBJECT_0 || !::GetExitCodeProcess(process_.Get(), &code))
            code = DWORD(-1);
        process_.Reset();
        return static_cast<int>(code);
    }

private:
    UniqueKernelHandle process_;
    HWND window_ = nullptr;
};

}  // namespace

class OneCopyAgainstOthersTest : public MemoryProgramTest {
protected:
    void StartInTray()
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", {u"2024-05"});
        Start();
        Show();
        Post(WM_SYSCOMMAND, SC_MINIMIZE);
        ASSERT_FALSE(::IsWindowVisible(F().Handle()));
    }
};

// The squatter came first: its mutex holds no start back, and a later start brings the real copy
// forward, never the squatter's window, though it answers as ours would.
TEST_F(OneCopyAgainstOthersTest, ASquattersMutexAndWindowNeitherStopAStartNorTakeItsComeForward)
{
    Squatter squatter;
    ASSERT_NE(squatter.Window(), nullptr) << "winprobe squat did not come up";
    EXPECT_FALSE(IsElevatedCopyWindow(squatter.Window())) << "another program's window";
    {
        const OneCopy first;
        EXPECT_TRUE(first.First()) << "a mutex that others made holds no start back";
        EXPECT_TRUE(first.Squatted());
        EXPECT_FALSE(AskFirstCopyForward(true, 0)) << "no copy of ours runs yet";

        StartInTray();
        EXPECT_TRUE(IsElevatedCopyWindow(F().Handle()));
        const OneCopy later;
        EXPECT_TRUE(later.First() && later.Squatted());
        EXPECT_TRUE(AskFirstCopyForward(false, 0)) << "a logon start finds the real copy alive";
        Pump();
        EXPECT_FALSE(::IsWindowVisible(F().Handle())) << "and leaves it in the tray";
        EXPECT_TRUE(AskFirstCopyForward(true, 0)) << "a start by hand brings it forward";
        Pump();
        EXPECT_TRUE(::IsWindowVisible(F().Handle()));
        EXPECT_FALSE(F().Tray().Visible());
    }
    EXPECT_EQ(squatter.End(), 0) << "times the squatter's window was asked to come forward";
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

// A copy of ours holds the mutex, but no window of it answers (one stuck in its start-up, or
// hung): a later start is told so within the few seconds it waits, and does not wait for good.
TEST_F(OneCopyAgainstOthersTest, AHeldMutexWithNoWindowThatAnswersIsWaitedForAFewSecondsOnly)
{
    const OneCopy first;
    ASSERT_TRUE(first.First());
    const OneCopy later;
    EXPECT_FALSE(later.First()) << "the mutex is a copy's of ours";
    EXPECT_FALSE(later.Squatted());
    const DWORD start = ::GetTickCount();
    EXPECT_FALSE(AskFirstCopyForward(true, 1500));
    const DWORD waited = ::GetTickCount() - start;
    EXPECT_GE(waited, 1400u);
    EXPECT_LT(waited, 10000u);
}
