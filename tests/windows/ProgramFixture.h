#pragma once
// The whole program on the real system: both windows created by the Win32 backend as the entry
// creates them, the Win32 services with message boxes recorded instead of shown, a WeChat store
// in a scratch folder, and the registry values and the settings file the program reads or writes
// taken aside before the test and put back after it.
#include <windows.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <windowsx.h>

#include <memory>

#include "common/uCommon.h"
#include "tests/support/memory/MemoryServices.h"
#include "platform/win32/Win32Services.h"
#include "settings/AutoRun.h"
#include "settings/Settings.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "tests/windows/MainWindowDriver.h"
#include "tests/windows/SavedState.h"
#include "tests/windows/ScratchFolder.h"
#include "ui/ErrorReport.h"
#include "ui/Program.h"
#include "ui/fAbout.h"
#include "ui/fQuenbrook.h"

// Text as a Windows program of the users' code page writes it.
inline std::string CodePage936(const String& text)
{
    const std::wstring wide = W(text);
    const int size = ::WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                           nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// The real process, except for the arguments after argument 0, which the test chooses, and
// argument 0 where the test says.
class ProcessWithArguments : public ProcessService {
public:
    std::vector<String> extra;
    String exe;  // another path for argument 0, when not empty
    String ExePath() override { return exe.empty() ? real_.ExePath() : exe; }
    // The program that runs is this test program, wherever argument 0 is said to be.
    Bytes RunningImage() override { return real_.RunningImage(); }
    std::vector<String> Arguments() override
    {
        std::vector<String> all{ExePath()};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }
    std::optional<std::array<std::uint32_t, 2>> FileVersion(const String& path) override
    {
        return real_.FileVersion(path);
    }

private:
    Win32Process real_;
};

class ProgramTest : public ::testing::Test, protected MainWindowDriver {
protected:
    static constexpr const char16_t* kShellFolders =
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    static constexpr const char16_t* kWeChatKey = u"Software\\Tencent\\WeChat";
    static constexpr const char16_t* kRunKeyPath = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

    Win32Services real;
    RecordingDialogs dialogs;
    ProcessWithArguments process;
    ScratchFolder scratch;

    SavedRegistryValue appData{HKEY_CURRENT_USER, kShellFolders, u"AppData"};
    SavedRegistryValue personal{HKEY_CURRENT_USER, kShellFolders, u"Personal"};
    SavedRegistryValue fileSavePath{HKEY_CURRENT_USER, kWeChatKey, u"FileSavePath"};
    SavedRegistryValue runValue{HKEY_LOCAL_MACHINE, kRunKeyPath, u"Marlowen"};
    SavedFile iniFile{SettingsFileNameFor(real.process.ExePath())};

    // The base folder that holds "WeChat Files", and that folder.
    const String base = scratch.MakeDir(u"微信 Data");
    const String root = scratch.MakeDir(u"微信 Data\\WeChat Files");

    ProgramTest()
    {
        Services services = real.AsServices();
        services.dialogs = &dialogs;
        services.process = &process;
        SetPlatform(services);
        ApplicationTitle = u"Quenbrook";
        Stop();

        // Nothing of the prefix's own folders: no WeChat configuration, no Documents store.
        appData.PutText(REG_SZ, scratch.MakeDir(u"AppData"));
        personal.PutText(REG_SZ, scratch.MakeDir(u"Documents"));
        fileSavePath.PutText(REG_SZ, base);
    }

    ~ProgramTest() override
    {
        Stop();
        SetPlatform(Services{});
    }

    // The entry's steps: both windows, the start-up sequence inside the first one's creation.
    void Start(std::vector<String> arguments = {})
    {
        Stop();
        process.extra = std::move(arguments);
        StartWindows();
    }

    // The program gone, as if it had ended, so that the next Start is a fresh run. Its watch
    // ends with its window.
    void Stop()
    {
        StopWindows();
        dialogs.boxes.clear();
    }

    // A helper built beside the tests, run as another program with these arguments (each one
    // quoted); the message loop turns meanwhile. Its exit code; -1 when it did not start, -2 when it
    // did not end.
    int RunOutside(const String& program, const std::vector<String>& arguments)
    {
        // A process that Wine could not start (no process, or a status of the loader) did nothing
        // of the helper's work: one more start is the same request, not a second one.
        int code = StartOutside(program, arguments);
        if (code == -1 || static_cast<unsigned>(code) >= 0xC0000000u)
            code = StartOutside(program, arguments);
        return code;
    }
    int StartOutside(const String& program, const std::vector<String>& arguments)
    {
        const String exe = ExtractFileDir(Win32Process().ExePath()) + u"\\" + program;
        String line = u"\"" + exe + u"\"";
        for (const String& argument : arguments)
            line += u" \"" + argument + u"\"";
        std::wstring mutableLine = W(line);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        if (!::CreateProcessW(W(exe).c_str(), &mutableLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &child))
            return -1;
        const UniqueKernelHandle process(child.hProcess);
        ::CloseHandle(child.hThread);
        const HANDLE handle = process.Get();
        if (!PumpUntil([&] { return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }, 120000))
            return -2;  // still running: not to be started again
        DWORD code = 0;
        ::GetExitCodeProcess(handle, &code);
        return static_cast<int>(code);
    }

    String AccountFileDir(const String& account) const { return root + u"\\" + account + u"\\FileStorage\\File"; }
    String AddAccount(const String& account, std::initializer_list<const char16_t*> months = {})
    {
        String dir = root + u"\\" + account;
        for (const char16_t* part : {u"", u"\\FileStorage", u"\\FileStorage\\File"})
            ::CreateDirectoryW(W(dir + part).c_str(), nullptr);
        for (const char16_t* month : months)
            ::CreateDirectoryW(W(AccountFileDir(account) + u"\\" + month).c_str(), nullptr);
        return AccountFileDir(account);
    }

    // Today's month folder name, as the system clock gives it.
    static String CurrentMonth()
    {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        const String month = UIntToStr(now.wMonth);
        return UIntToStr(now.wYear) + u"-" + (month.size() < 2 ? u"0" : u"") + month;
    }


    static DWORD AttributesOf(const String& path) { return ::GetFileAttributesW(W(path).c_str()); }
    // The bits that survive on Wine's file system: read-only, hidden, system.
    static DWORD KeptBits(const String& path)
    {
        return AttributesOf(path) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }

    static std::string U8(const String& s) { return ToUtf8(s); }
    std::string Boxes() const
    {
        std::string all;
        for (const auto& box : dialogs.boxes)
            all += "[" + U8(box.caption) + "] " + U8(box.text) + "\n";
        return all;
    }
};
