// The shell service: the Documents folder, item identifier lists turned back into paths, and a
// change-notification registration on a real folder that delivers to a real window.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "platform/win32/Handles.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Shell.h"
#include "tests/windows/ScratchFolder.h"
#include "tests/windows/Wine.h"

namespace {

const UINT kShellNotify = WM_USER + 10;

UniquePidl PidlOf(const String& path)
{
    UniquePidl pidl;
    ::SHILCreateFromPath(W(path).c_str(), pidl.Receive(), nullptr);
    return pidl;
}

// A hidden top-level window that records the notifications it is sent, turning each item pair
// into a path while the pair is still valid.
class NotifyWindow {
public:
    struct Received {
        String path;
        LONG event;
    };

    explicit NotifyWindow(Win32Shell& shell) : shell_(shell)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &NotifyWindow::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuenbrookTestNotifyWindow";
        ::RegisterClassW(&wc);
        hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  wc.hInstance, this);
    }
    ~NotifyWindow() { ::DestroyWindow(hwnd_); }
    NotifyWindow(const NotifyWindow&) = delete;
    NotifyWindow& operator=(const NotifyWindow&) = delete;

    WindowHandle Handle() const { return reinterpret_cast<WindowHandle>(hwnd_); }

    // Handles the queue until `count` notifications came or the time is up.
    const std::vector<Received>& WaitFor(std::size_t count, DWORD milliseconds)
    {
        const DWORD start = ::GetTickCount();
        while (received.size() < count && ::GetTickCount() - start < milliseconds) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return received;
    }

    std::vector<Received> received;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NCCREATE)
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<NotifyWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == kShellNotify && self) {
            self->received.push_back({self->shell_.PathOfNotifiedItem(wParam), static_cast<LONG>(lParam)});
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    Win32Shell& shell_;
    HWND hwnd_ = nullptr;
};

// What Explorer or any program tells the shell after changing something.
void Announce(LONG event, const String& path)
{
    ::SHChangeNotify(event, SHCNF_PATHW | SHCNF_FLUSH, W(path).c_str(), nullptr);
}

TEST(Win32Shell, DocumentsFolderExists)
{
    Win32Shell shell;
    const auto documents = shell.DocumentsFolder();
    ASSERT_TRUE(documents.has_value());
    Win32FileSystem fs;
    EXPECT_TRUE(fs.DirectoryExists(*documents)) << ToUtf8(*documents);
}

TEST(Win32Shell, PathOfNotifiedItemTurnsTheFirstItemIntoItsPath)
{
    ScratchFolder dir;
    const String file = dir.MakeFile(u"接收的文件 1.docx");
    const String other = dir.MakeFile(u"renamed.docx");
    const UniquePidl item = PidlOf(file);
    const UniquePidl second = PidlOf(other);
    ASSERT_TRUE(item);
    Win32Shell shell;

    const PCIDLIST_ABSOLUTE pair[2] = {item.Get(), second.Get()};
    EXPECT_EQ(shell.PathOfNotifiedItem(reinterpret_cast<std::uintptr_t>(pair)), file);

    const UniquePidl folderItem = PidlOf(dir.Path());
    const PCIDLIST_ABSOLUTE folderPair[2] = {folderItem.Get(), nullptr};
    EXPECT_EQ(shell.PathOfNotifiedItem(reinterpret_cast<std::uintptr_t>(folderPair)), dir.Path());
}

TEST(Win32Shell, PathOfNotifiedItemIsEmptyWithoutAFileSystemItem)
{
    Win32Shell shell;
    EXPECT_EQ(shell.PathOfNotifiedItem(0), u"");

    const PCIDLIST_ABSOLUTE none[2] = {nullptr, nullptr};
    EXPECT_EQ(shell.PathOfNotifiedItem(reinterpret_cast<std::uintptr_t>(none)), u"");

    // "This PC" is a shell item with no file-system path.
    UniquePidl computer;
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.Receive()), S_OK);
    const PCIDLIST_ABSOLUTE virtualPair[2] = {computer.Get(), nullptr};
    EXPECT_EQ(shell.PathOfNotifiedItem(reinterpret_cast<std::uintptr_t>(virtualPair)), u"");
}

// An event about the watched folder itself reaches the window everywhere; this proves the
// message number, the item pair in wParam and the event code in lParam.
TEST(Win32Shell, RegistrationDeliversToTheWindowUntilDeregistered)
{
    ScratchFolder dir;
    const String month = dir.MakeDir(u"2024-05");
    Win32Shell shell;
    NotifyWindow window(shell);

    const std::uintptr_t id = shell.RegisterChangeNotify(window.Handle(), kShellNotify, month);
    ASSERT_NE(id, 0u);
    Announce(SHCNE_UPDATEDIR, month);
    const auto& received = window.WaitFor(1, 3000);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, month);
    EXPECT_EQ(received[0].event, SHCNE_UPDATEDIR);

    shell.DeregisterChangeNotify(id);
    Announce(SHCNE_UPDATEDIR, month);
    EXPECT_EQ(window.WaitFor(2, 500).size(), 1u);
}

TEST(Win32Shell, RegistrationsAreIndependent)
{
    ScratchFolder dir;
    const String first = dir.MakeDir(u"2024-04");
    const String second = dir.MakeDir(u"2024-05");
    Win32Shell shell;
    NotifyWindow window(shell);

    const std::uintptr_t a = shell.RegisterChangeNotify(window.Handle(), kShellNotify, first);
    const std::uintptr_t b = shell.RegisterChangeNotify(window.Handle(), kShellNotify, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);

    shell.DeregisterChangeNotify(a);
    Announce(SHCNE_UPDATEDIR, first);
    Announce(SHCNE_UPDATEDIR, second);
    const auto& received = window.WaitFor(2, 1000);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, second);
    shell.DeregisterChangeNotify(b);
}

// What the monitor relies on: a file created directly in the folder is reported, one in a
// sub-folder is not.
TEST(Win32Shell, CreationsDirectlyInTheFolderAreReported)
{
    if (RunningOnWine())
        GTEST_SKIP() << "Wine reports to a non-recursive registration only events about the folder itself";
    ScratchFolder dir;
    const String month = dir.MakeDir(u"2024-05");
    dir.MakeDir(u"2024-05\\sub");
    Win32Shell shell;
    NotifyWindow window(shell);
    const std::uintptr_t id = shell.RegisterChangeNotify(window.Handle(), kShellNotify, month);
    ASSERT_NE(id, 0u);

    const String created = dir.MakeFile(u"2024-05\\新文件.jpg");
    Announce(SHCNE_CREATE, created);
    Announce(SHCNE_CREATE, dir.MakeFile(u"2024-05\\sub\\deeper.jpg"));
    const auto& received = window.WaitFor(2, 3000);
    ASSERT_GE(received.size(), 1u);
    EXPECT_EQ(received[0].path, created);
    EXPECT_EQ(received[0].event, SHCNE_CREATE);
    EXPECT_EQ(received.size(), 1u);
    shell.DeregisterChangeNotify(id);
}

}  // namespace
