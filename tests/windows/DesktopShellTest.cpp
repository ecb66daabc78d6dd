// What the program opens for the user goes through the desktop's shell, which runs as the user,
// not through the (elevated) program itself; and a folder dialog answer that is no folder of
// the file system comes back as an empty path.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <map>

#include "platform/win32/ComApartment.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/WideText.h"
#include "tests/windows/ScratchFolder.h"

namespace {

struct ProcessInfo {
    DWORD parent;
    std::wstring exe;
};

std::map<DWORD, ProcessInfo> Processes()
{
    std::map<DWORD, ProcessInfo> all;
    const UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry))
        all[entry.th32ProcessID] = ProcessInfo{entry.th32ParentProcessID, entry.szExeFile};
    return all;
}

bool StillRunning(const wchar_t* exe)
{
    for (const auto& [id, process] : Processes())
        if (_wcsicmp(process.exe.c_str(), exe) == 0)
            return true;
    return false;
}

bool Exists(const String& path) { return ::GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void WaitFor(const String& path)
{
    for (int wait = 0; wait < 100 && !Exists(path); ++wait)
        ::Sleep(100);
}

}  // namespace

TEST(DesktopShell, OpensAsAChildOfTheDesktopShellNotOfTheProgram)
{
    const ComApartment apartment;
    ScratchFolder scratch;
    const String started = scratch / u"started.txt";
    const String release = scratch / u"release.txt";
    // A script that says it runs, then stays until it is told to go, so that its process can be
    // looked at.
    const std::string script = "@echo started> \"" + ToUtf8(started) + "\"\r\n:wait\r\n@if not exist \"" +
                               ToUtf8(release) + "\" goto wait\r\n";
    const String path = scratch.MakeFile(u"open me.cmd", script);

    // As the About box's link opens its page: the shell service, the default action.
    Win32Shell shell;
    shell.Execute(0, u"", path);
    WaitFor(started);
    ASSERT_TRUE(Exists(started)) << "the script ran";

    const auto processes = Processes();
    int scripts = 0;
    for (const auto& [id, process] : processes) {
        if (_wcsicmp(process.exe.c_str(), L"cmd.exe") != 0)
            continue;
        ++scripts;
        EXPECT_NE(process.parent, ::GetCurrentProcessId()) << "run by the program itself";
        const auto parent = processes.find(process.parent);
        ASSERT_NE(parent, processes.end());
        EXPECT_EQ(_wcsicmp(parent->second.exe.c_str(), L"explorer.exe"), 0)
            << ToUtf8(S(parent->second.exe)) << " started the script";
    }
    EXPECT_EQ(scripts, 1);

    scratch.MakeFile(u"release.txt");
    for (int wait = 0; wait < 100 && StillRunning(L"cmd.exe"); ++wait)
        ::Sleep(100);
}

TEST(DesktopShell, FolderAnswerThatIsNoFileSystemFolderGivesAnEmptyPath)
{
    const ComApartment apartment;
    ScratchFolder scratch;
    struct Case {
        const char* what;
        String parsingName;
        String path;
    } const cases[] = {
        {"a folder", scratch.MakeDir(u"WeChat Files"), scratch / u"WeChat Files"},
        {"This PC", u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", u""},
        {"the Control Panel", u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IShellItem> item;
        ASSERT_EQ(::SHCreateItemFromParsingName(W(c.parsingName).c_str(), nullptr, __uuidof(IShellItem), item.ReceiveVoid()),
                  S_OK);
        EXPECT_EQ(ToUtf8(FileSystemPathOf(*item.Get())), ToUtf8(c.path));
    }
}
