// The folder watch on a real folder: what the system reports in order, the one empty message a
// window gets until it takes what waits, a report of lost changes when the buffer runs over, a
// folder that cannot be watched, and the end of the watch with its object.
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/win32/Win32FolderWatch.h"
#include "tests/windows/ScratchFolder.h"

namespace {

constexpr UINT kMessage = WM_APP + 0x10;
using K = FolderChangeKind;

// A hidden window that counts the watch's messages and keeps their parameters.
class Listener {
public:
    Listener()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Listener::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuenbrookTestWatchListener";
        ::RegisterClassW(&wc);
        hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  wc.hInstance, this);
    }
    ~Listener() { ::DestroyWindow(hwnd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    HWND Hwnd() const { return hwnd_; }
    void Pump(DWORD milliseconds)
    {
        const DWORD start = ::GetTickCount();
        do {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&msg);
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        } while (::GetTickCount() - start < milliseconds);
    }

    int messages = 0;
    bool parametersEmpty = true;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NCCREATE)
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<Listener*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == kMessage && self) {
            ++self->messages;
            self->parametersEmpty = self->parametersEmpty && wParam == 0 && lParam == 0;
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

std::string Described(const std::vector<FolderChange>& changes)
{
    static const char* const kinds[] = {"added", "removed", "modified", "renamed from", "renamed to", "lost", "ended"};
    std::string all;
    for (const FolderChange& change : changes)
        all += std::string(all.empty() ? "" : ", ") + kinds[static_cast<int>(change.kind)] +
               (change.name.empty() ? "" : " " + ToUtf8(change.name));
    return all;
}

// Takes what waits until the expected text is reached or the time is up.
std::string TakeUntil(FolderWatch& watch, Listener& window, const std::string& expected)
{
    std::vector<FolderChange> all;
    for (int turn = 0; turn < 150 && Described(all) != expected; ++turn) {
        window.Pump(20);
        const std::vector<FolderChange> more = watch.TakeChanges();
        all.insert(all.end(), more.begin(), more.end());
    }
    return Described(all);
}

}  // namespace

TEST(Win32FolderWatch, ReportsTheFoldersOwnEntriesInOrder)
{
    ScratchFolder dir;
    const String month = dir.MakeDir(u"2024-05");
    dir.MakeDir(u"2024-05\\sub");
    const String outside = dir.MakeFile(u"外面.tmp");
    Listener window;
    Win32FolderWatches watches;
    const std::unique_ptr<FolderWatch> watch = watches.Watch(month, reinterpret_cast<WindowHandle>(window.Hwnd()), kMessage);

    dir.MakeFile(u"2024-05\\新文件.jpg");
    dir.MakeFile(u"2024-05\\sub\\深.jpg");
    ::SetFileAttributesW(W(month + u"\\新文件.jpg").c_str(), FILE_ATTRIBUTE_READONLY);
    ::MoveFileW(W(outside).c_str(), W(month + u"\\移入.tmp").c_str());
    ::MoveFileW(W(month + u"\\移入.tmp").c_str(), W(month + u"\\移入.pdf").c_str());
    ::DeleteFileW(W(month + u"\\移入.pdf").c_str());
    ::CreateDirectoryW(W(month + u"\\folder").c_str(), nullptr);

    // Writes that change no attribute, and the sub-folder's entries, are not reported; a file that
    // is made is reported as added, and as modified when its attributes are set after.
    const std::string expected =
        "added 新文件.jpg, modified 新文件.jpg, modified 新文件.jpg, added 移入.tmp, renamed from 移入.tmp, "
        "renamed to 移入.pdf, removed 移入.pdf, added folder";
    const std::string reported = TakeUntil(*watch, window, expected);
    // What each system reports around a creation differs in the modifications only.
    std::string withoutModified = reported;
    for (std::size_t at; (at = withoutModified.find(", modified 新文件.jpg")) != std::string::npos;)
        withoutModified.erase(at, std::string(", modified 新文件.jpg").size());
    EXPECT_EQ(withoutModified,
              "added 新文件.jpg, added 移入.tmp, renamed from 移入.tmp, renamed to 移入.pdf, removed 移入.pdf, added folder")
        << reported;
    EXPECT_NE(reported.find("modified 新文件.jpg"), std::string::npos) << "the read-only bit set: " << reported;
    EXPECT_GE(window.messages, 1);
    EXPECT_TRUE(window.parametersEmpty) << "the message carries nothing";
}

TEST(Win32FolderWatch, OneMessageUntilTheWindowTakesWhatWaits)
{
    ScratchFolder dir;
    Listener window;
    Win32FolderWatches watches;
    const std::unique_ptr<FolderWatch> watch =
        watches.Watch(dir.Path(), reinterpret_cast<WindowHandle>(window.Hwnd()), kMessage);
    for (int i = 0; i < 20; ++i)
        dir.MakeFile(u"a" + IntToStr(i));
    ::Sleep(500);
    window.Pump(100);
    EXPECT_EQ(window.messages, 1);
    EXPECT_EQ(watch->TakeChanges().size() >= 20, true);
    dir.MakeFile(u"after");
    window.Pump(500);
    EXPECT_EQ(window.messages, 2) << "the next change is announced again";
}

TEST(Win32FolderWatch, ABufferThatRunsOverIsReportedAsLost)
{
    ScratchFolder dir;
    Listener window;
    Win32FolderWatches watches;
    watches.bufferBytes = 64;
    const std::unique_ptr<FolderWatch> watch =
        watches.Watch(dir.Path(), reinterpret_cast<WindowHandle>(window.Hwnd()), kMessage);
    for (int i = 0; i < 200; ++i)
        dir.MakeFile(u"file with a long name to fill the buffer " + IntToStr(i));
    bool lost = false;
    for (int turn = 0; turn < 100 && !lost; ++turn) {
        window.Pump(20);
        for (const FolderChange& change : watch->TakeChanges())
            lost = lost || change.kind == K::Lost;
    }
    EXPECT_TRUE(lost);
}

TEST(Win32FolderWatch, AFolderThatIsNotThereCannotBeWatched)
{
    ScratchFolder dir;
    Listener window;
    Win32FolderWatches watches;
    const String missing = dir / u"2024-06";
    try {
        watches.Watch(missing, reinterpret_cast<WindowHandle>(window.Hwnd()), kMessage);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(ToUtf8(error.Message()).rfind(ToUtf8(u"无法监视文件夹“" + missing + u"”\r\n"), 0), 0u)
            << ToUtf8(error.Message());
    }
    // A file is no folder.
    EXPECT_THROW(watches.Watch(dir.MakeFile(u"file"), reinterpret_cast<WindowHandle>(window.Hwnd()), kMessage),
                 EInOutError);
}

TEST(Win32FolderWatch, NothingIsReportedOnceTheWatchIsGone)
{
    ScratchFolder dir;
    Listener window;
    Win32FolderWatches watches;
    auto watch = watches.Watch(dir.Path(), reinterpret_cast<WindowHandle>(window.Hwnd()), kMessage);
    const DWORD start = ::GetTickCount();
    watch.reset();
    EXPECT_LT(::GetTickCount() - start, 2000u) << "its thread ends at once";
    dir.MakeFile(u"after");
    window.Pump(500);
    EXPECT_EQ(window.messages, 0);
}
