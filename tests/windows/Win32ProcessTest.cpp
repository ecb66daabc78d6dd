// The process service: the module path, the argument list as the system splits it, and version
// records of real executables (the ones built beside this test program).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win32/Handles.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Process.h"
#include "tests/support/SplitAt.h"
#include "tests/windows/ScratchFolder.h"

namespace {

const char* const kArgumentsOut = "QB_TEST_ARGUMENTS_OUT";

String BesideThisProgram(const String& name)
{
    Win32Process process;
    return ExtractFileDir(process.ExePath()) + u"\\" + name;
}

TEST(Win32Process, ExePathIsTheRunningModule)
{
    Win32Process process;
    const String path = process.ExePath();
    EXPECT_EQ(AsciiLowerCase(LastPathComponent(path)), u"qb_windows_tests.exe");
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path[1], u':');
    Win32FileSystem fs;
    EXPECT_TRUE(fs.FileExists(path));
    EXPECT_EQ(process.Arguments().at(0), path);
}

// Run as a child by the test below: writes the argument list it sees, one per line, as UTF-8.
TEST(Win32Process, ChildWritesItsArguments)
{
    const char* out = std::getenv(kArgumentsOut);
    if (!out)
        GTEST_SKIP() << "only run as the child of ArgumentsAreSplitAsTheSystemSplitsThem";
    Win32Process process;
    std::string text;
    for (const auto& argument : process.Arguments())
        text += ToUtf8(argument) + "\n";
    const UniqueFileHandle file(::CreateFileA(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

TEST(Win32Process, ArgumentsAreSplitAsTheSystemSplitsThem)
{
    if (std::getenv(kArgumentsOut))
        GTEST_SKIP() << "the child does not start children";
    ScratchFolder dir;
    const String outPath = dir / u"arguments.txt";
    Win32Process process;
    const String exe = process.ExePath();
    // Argument 0 as another program might write it (not the module path), a Run-key style
    // autorun argument, a quoted stretch with a blank, and an account name with CJK letters.
    const String commandLine = u"qb_windows_tests --gtest_filter=Win32Process.ChildWritesItsArguments "
                               u"/AutoRun:wxid_abc \"two words\" 微信号";

    // The child's own test report would mix into this one's.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const UniqueFileHandle nul(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                             OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(nul);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul.Get();
    startup.hStdOutput = nul.Get();
    startup.hStdError = nul.Get();

    ASSERT_TRUE(::SetEnvironmentVariableW(L"QB_TEST_ARGUMENTS_OUT", W(outPath).c_str()));
    PROCESS_INFORMATION child{};
    std::wstring mutableLine = W(commandLine);
    const BOOL started = ::CreateProcessW(W(exe).c_str(), &mutableLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &child);
    ::SetEnvironmentVariableW(L"QB_TEST_ARGUMENTS_OUT", nullptr);
    ASSERT_TRUE(started);
    const UniqueFileHandle childProcess(child.hProcess);
    const UniqueFileHandle childThread(child.hThread);
    ASSERT_EQ(::WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);

    Win32FileSystem fs;
    const Bytes raw = fs.ReadAllBytes(outPath);
    const auto lines = SplitAt(FromUtf8(std::string(raw.begin(), raw.end())), u'\n');
    const std::vector<String> expected = {exe, u"--gtest_filter=Win32Process.ChildWritesItsArguments",
                                          u"/AutoRun:wxid_abc", u"two words", u"微信号", u""};
    EXPECT_EQ(lines, expected);
}

TEST(Win32Process, FileVersionOfAFileWithoutARecordIsEmpty)
{
    Win32Process process;
    const String noVersion = BesideThisProgram(u"NoVersion.exe");
    Win32FileSystem fs;
    ASSERT_TRUE(fs.FileExists(noVersion)) << "NoVersion.exe is built beside the tests";
    EXPECT_FALSE(process.FileVersion(noVersion).has_value());
    EXPECT_FALSE(process.FileVersion(BesideThisProgram(u"missing.exe")).has_value());
    EXPECT_FALSE(process.FileVersion(u"").has_value());
}

TEST(Win32Process, FileVersionOfASystemLibrary)
{
    // Every system DLL carries a record; its major version is never 0.
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    Win32Process process;
    const auto version = process.FileVersion(S(std::wstring(system, length)) + u"\\kernel32.dll");
    ASSERT_TRUE(version.has_value());
    EXPECT_NE((*version)[0] >> 16, 0u);
}

TEST(Win32Process, FileVersionOfQuenbrook)
{
    const String exe = BesideThisProgram(u"Quenbrook.exe");
    Win32FileSystem fs;
    if (!fs.FileExists(exe))
        GTEST_SKIP() << "Quenbrook.exe is not built yet";
    Win32Process process;
    const auto version = process.FileVersion(exe);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ((*version)[0], 0x00010000u);  // 1.0
    EXPECT_EQ((*version)[1], 0x00000000u);  // .0.0
}

}  // namespace
