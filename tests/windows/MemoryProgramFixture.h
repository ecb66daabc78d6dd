#pragma once
// The program's real windows over the in-memory services: the WeChat store, the registry, the
// settings file, the clock, the shell, the dialogs, the task scheduler and the folder watches are
// laid out by the test, while clicks, posted words and timers travel as the window system's own
// messages. Start() runs the entry's steps (both windows, the start-up sequence).
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/uCommon.h"
#include "platform/win32/Win32Busy.h"
#include "settings/Settings.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "tests/support/memory/MemoryPlatform.h"
#include "tests/windows/MainWindowDriver.h"
#include "ui/ErrorReport.h"

// The real busy service, with what it was told.
class RecordingBusy : public BusyService {
public:
    std::vector<MemoryBusy::Report> reports;

    void ShowProgress(WindowHandle window, std::uint64_t done, std::uint64_t total) override
    {
        reports.push_back({window, done, total});
        real_.ShowProgress(window, done, total);
    }

private:
    Win32Busy real_;
};

// Runs a look once, from inside whichever loop turns next: a menu's, a modal box's, the program's.
// The loop of a menu or a box keeps dispatching the thread's timers.
class LookFromInside {
public:
    explicit LookFromInside(std::function<void()> look, UINT afterMilliseconds = 50)
    {
        Pending() = std::move(look);
        id_ = ::SetTimer(nullptr, 0, afterMilliseconds, &LookFromInside::Due);
    }
    ~LookFromInside()
    {
        ::KillTimer(nullptr, id_);
        Pending() = nullptr;
    }
    LookFromInside(const LookFromInside&) = delete;
    LookFromInside& operator=(const LookFromInside&) = delete;

private:
    static std::function<void()>& Pending()
    {
        static std::function<void()> look;
        return look;
    }
    static void CALLBACK Due(HWND, UINT, UINT_PTR id, DWORD)
    {
        ::KillTimer(nullptr, id);
        const std::function<void()> look = std::exchange(Pending(), nullptr);
        if (look)
            look();
    }
    UINT_PTR id_ = 0;
};

// The watch's thread over the in-memory services runs what comes for it from the window system's
// loop, after the window's own messages already queued: as the real thread works beside the
// window's, a report is not worked on the moment it is made. Any loop turns it: the program's, a
// box's, a menu's, a test's.
class ScheduledWakes {
public:
    explicit ScheduledWakes(MemoryFolderWatches& watches) : watches_(watches)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ScheduledWakes::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuenbrookTestScheduledWakes";
        ::RegisterClassW(&wc);
        window_ = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                    nullptr);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // One word waiting at a time; a loop that ended with it unread (a program stopped) leaves
        // none behind.
        watches_.Schedule = [this] {
            MSG waiting{};
            if (!::PeekMessageW(&waiting, window_, WM_APP, WM_APP, PM_NOREMOVE))
                ::PostMessageW(window_, WM_APP, 0, 0);
        };
    }
    ~ScheduledWakes()
    {
        watches_.Schedule = nullptr;
        ::DestroyWindow(window_);
    }
    ScheduledWakes(const ScheduledWakes&) = delete;
    ScheduledWakes& operator=(const ScheduledWakes&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ScheduledWakes*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg != WM_APP || !self)
            return ::DefWindowProcW(hwnd, msg, wParam, lParam);
        self->watches_.RunScheduled();
        return 0;
    }

    MemoryFolderWatches& watches_;
    HWND window_ = nullptr;
};

// The pop-up menu on screen now, or null.
inline HWND ShownMenu() { return ::FindWindowW(L"#32768", nullptr); }

class MemoryProgramTest : public ::testing::Test, protected MainWindowDriver {
protected:
    RecordingBusy busy;
    MemoryPlatform p{busy};
    ScheduledWakes wakes{p.watches};

    const String base = u"D:\\Data";
    const String root = u"D:\\Data\\WeChat Files";
    const String ini = u"C:\\Program Files\\Quenbrook\\Quenbrook.ini";

    MemoryProgramTest()
    {
        ApplicationTitle = u"Quenbrook";
        Stop();
        p.process.versions[p.process.exePath] = {0x00010000, 0x00000000};
        p.fs.MakeFile(p.process.exePath, 0x20);
    }
    ~MemoryProgramTest() override { Stop(); }

    // The entry's steps, a fresh run: both windows, the start-up sequence inside the first one's
    // making. The boxes of an earlier run are forgotten.
    void Start(std::vector<String> arguments = {})
    {
        Stop();
        p.process.extraArguments = std::move(arguments);
        StartWindows();
    }
    // The program gone, as if it had ended, with what it kept between its steps.
    void Stop()
    {
        StopWindows();
        p.dialogs.boxes.clear();
    }

    // The account box's entries, as text.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (const String& item : Items())
            names.push_back(U8(item));
        return names;
    }

    // WeChat was told to save under this folder.
    void UseFileSavePath(const String& path)
    {
        p.registry.PutString(RegistryRoot::CurrentUser, u"Software\\Tencent\\WeChat", u"FileSavePath", path);
    }
    String FileDir(const String& account) const { return root + u"\\" + account + u"\\FileStorage\\File"; }
    void AddAccount(const String& account, std::initializer_list<const char16_t*> months = {})
    {
        p.fs.MakeDir(FileDir(account));
        for (const char16_t* month : months)
            p.fs.MakeDir(FileDir(account) + u"\\" + month);
    }

    // What the window system delivers to the main window, handled as the loop would.
    void Post(UINT message, WPARAM w = 0, LPARAM l = 0)
    {
        ::PostMessageW(F().Handle(), message, w, l);
        Pump();
    }
    // The notification-area icon's report of a click, as the shell sends it.
    void ClickTrayIcon() const
    {
        ::SendMessageW(F().Tray().Hwnd(), Win32TrayIcon::kCallbackMessage, 1, WM_LBUTTONUP);
    }
    String TrayTip() const { return F().Tray().Tip(); }

    // The month tree, clicked as the mouse does: at a point of the tree's client area, with the
    // keys held (MK_CONTROL, MK_SHIFT).
    void ClickTree(POINT at, WPARAM keys = 0) const
    {
        const HWND tree = Hwnd(tv_YearMonth);
        ::SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
        ::SendMessageW(tree, WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
    }
    POINT TextCentre(int node) const
    {
        const RECT r = F().Tree().TextRect(node);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickText(int node, WPARAM keys = 0) const { ClickTree(TextCentre(node), keys); }
    std::vector<int> CheckStates() const
    {
        std::vector<int> states;
        for (int i = 0; i < F().Tree().Count(); ++i)
            states.push_back(F().Tree().CheckState(i));
        return states;
    }
    std::vector<String> TreeTexts() const
    {
        std::vector<String> texts;
        for (int i = 0; i < F().Tree().Count(); ++i)
            texts.push_back(F().Tree().Text(i));
        return texts;
    }
    bool Monitoring() const { return Text(btn_MonitorNewFiles) == u"停止监视新文件"; }

    std::vector<RecordingDialogs::Box>& Boxes() { return p.dialogs.boxes; }
    std::string LastBoxText() { return Boxes().empty() ? std::string("<none>") : ToUtf8(Boxes().back().text); }
    static std::string U8(const String& s) { return ToUtf8(s); }
    static Bytes Utf8Bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
    std::string IniText()
    {
        const Bytes bytes = p.fs.Content(ini);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string Summary(int folders, int files)
    {
        return "已处理 \r\r文件夹：" + std::to_string(folders) + " 个\r文件：" + std::to_string(files) + " 个文件";
    }
};
