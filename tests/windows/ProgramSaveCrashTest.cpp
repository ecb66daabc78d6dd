// A save killed part-way. This test program is started again as a child that saves a large
// settings store over and over: the bytes TMemIniFile::UpdateFile makes of two generations of the
// store, written in turn through the same Win32 file-system call UpdateFile makes, so that nearly
// all of the child's time is spent inside that call. The parent ends the child with
// TerminateProcess at moments spread over its saves and each time finds the settings file whole:
// the content it had before that child started, or one complete content the child wrote, never a
// mix of two, never cut short. A save killed after its temporary file was made leaves that file
// behind; the next save takes it away before it makes its own, so there is never more than one.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "text/IniFiles.h"
#include "platform/Services.h"
#include "tests/support/memory/MemoryFileSystem.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Process.h"
#include "tests/windows/ScratchFolder.h"

namespace {

const char* const kTargetVariable = "QB_SAVE_CRASH_TARGET";
const char* const kFirstVariable = "QB_SAVE_CRASH_FIRST";
const char* const kReadyVariable = "QB_SAVE_CRASH_READY";

// About 1.5 MB: every value carries its generation, so two generations share no line and a file
// that mixes them matches neither.
constexpr int kSections = 3000;
constexpr std::size_t kValueLength = 160;
constexpr int kKills = 16;

void Fill(TMemIniFile& ini, long long generation)
{
    ini.WriteString(u"Main", u"Generation", IntToStr(generation));
    const String tail = u":" + String(kValueLength, u'值');
    for (int i = 0; i < kSections; ++i)
        ini.WriteString(u"S" + IntToStr(i), u"Value", IntToStr(generation) + tail);
}

// The file system the settings store writes through, for the lifetime of the object.
class PlatformFileSystem {
public:
    explicit PlatformFileSystem(FileSystemService& fs) : previous_(Platform())
    {
        Services services = previous_;
        services.fs = &fs;
        SetPlatform(services);
    }
    ~PlatformFileSystem() { SetPlatform(previous_); }
    PlatformFileSystem(const PlatformFileSystem&) = delete;
    PlatformFileSystem& operator=(const PlatformFileSystem&) = delete;

private:
    const Services previous_;
};

// What a save of that generation writes, made by the same store in memory.
Bytes SavedBytes(long long generation)
{
    MemoryFileSystem memory;
    const PlatformFileSystem use(memory);
    const String path = u"C:\\Quenbrook\\Quenbrook.ini";
    memory.MakeDir(u"C:\\Quenbrook");
    TMemIniFile ini(path, TEncoding::UTF8());
    Fill(ini, generation);
    ini.UpdateFile();
    return memory.Content(path);
}

// The generation a complete save names in its first lines; -1 when there is none.
long long GenerationIn(const Bytes& content)
{
    const std::size_t headSize = std::min<std::size_t>(content.size(), 64);
    const std::string head(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(headSize));
    const std::string key = "[Main]\r\nGeneration=";
    const std::size_t at = head.find(key);
    if (at == std::string::npos)
        return -1;
    const std::size_t end = head.find('\r', at + key.size());
    if (end == std::string::npos)
        return -1;
    try {
        return std::stoll(head.substr(at + key.size(), end - at - key.size()));
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<String> TempFilesBeside(const String& target)
{
    std::vector<String> names;
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(::FindFirstFileW(W(target + u".~qb*").c_str(), &found));
    if (search) {
        do
            names.push_back(S(found.cFileName));
        while (::FindNextFileW(search.Get(), &found));
    }
    return names;
}

// Run as a child by the test below: saves two generations in turn until it is killed.
TEST(ProgramSaveCrash, ChildSavesUntilKilled)
{
    const char* target = std::getenv(kTargetVariable);
    const char* first = std::getenv(kFirstVariable);
    const char* ready = std::getenv(kReadyVariable);
    if (!target || !first || !ready)
        GTEST_SKIP() << "only run as the child of SettingsFileIsOldOrNewAfterAKill";
    const long long generation = std::atoll(first);
    const Bytes saves[] = {SavedBytes(generation), SavedBytes(generation + 1)};
    Win32FileSystem fs;
    const String path = FromUtf8(target);
    const UniqueKernelHandle readyEvent(::OpenEventA(EVENT_MODIFY_STATE, FALSE, ready));
    ASSERT_TRUE(readyEvent);
    ::SetEvent(readyEvent.Get());
    // The parent kills it long before; the limit only keeps a lost child from running forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (unsigned turn = 0; std::chrono::steady_clock::now() < deadline; ++turn)
        fs.WriteAllBytes(path, saves[turn % 2]);
}

// The child process, ended when the test ends whatever happened.
class SavingChild {
public:
    SavingChild(const String& target, long long firstGeneration, const std::string& readyName)
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const UniqueFileHandle nul(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 &inheritable, OPEN_EXISTING, 0, nullptr));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.Get();
        ::SetEnvironmentVariableA(kTargetVariable, ToUtf8(target).c_str());
        ::SetEnvironmentVariableA(kFirstVariable, std::to_string(firstGeneration).c_str());
        ::SetEnvironmentVariableA(kReadyVariable, readyName.c_str());
        const String exe = Win32Process().ExePath();
        std::wstring line = L"qb_windows_tests --gtest_filter=ProgramSaveCrash.ChildSavesUntilKilled";
        PROCESS_INFORMATION child{};
        started_ = ::CreateProcessW(W(exe).c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                    &child) != FALSE;
        for (const char* name : {kTargetVariable, kFirstVariable, kReadyVariable})
            ::SetEnvironmentVariableA(name, nullptr);
        if (started_) {
            process_.Reset(child.hProcess);
            ::CloseHandle(child.hThread);
        }
    }
    ~SavingChild() { Kill(); }
    SavingChild(const SavingChild&) = delete;
    SavingChild& operator=(const SavingChild&) = delete;

    bool Started() const { return started_; }
    bool Running() const { return process_ && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }
    void Kill()
    {
        if (!process_)
            return;
        ::TerminateProcess(process_.Get(), 9);
        ::WaitForSingleObject(process_.Get(), 30000);
        process_.Reset();
    }

private:
    bool started_ = false;
    UniqueKernelHandle process_;
};

}  // namespace

TEST(ProgramSaveCrash, SettingsFileIsOldOrNewAfterAKill)
{
    if (std::getenv(kTargetVariable))
        GTEST_SKIP() << "the child does not start children";
    ScratchFolder dir;
    const String target = dir / u"Quenbrook.ini";
    Win32FileSystem fs;

    // Generation 0, saved by the parent as the program saves, and how long the write takes here.
    {
        const PlatformFileSystem use(fs);
        TMemIniFile ini(target, TEncoding::UTF8());
        Fill(ini, 0);
        ini.UpdateFile();
    }
    Bytes before = fs.ReadAllBytes(target);
    // Compared as a whole: a failure should not print megabytes.
    ASSERT_TRUE(before == SavedBytes(0));
    ASSERT_GT(before.size(), 1000000u);
    const auto start = std::chrono::steady_clock::now();
    fs.WriteAllBytes(target, before);
    const std::chrono::steady_clock::duration saveTime = std::chrono::steady_clock::now() - start;

    // Kills from the child's first write to about its fourth; a fixed seed, so a failure repeats.
    const long long saveMs = std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(saveTime).count());
    std::mt19937 random(20240515);
    std::uniform_int_distribution<long long> delayMs(0, 4 * saveMs);

    int keptOld = 0, tookNew = 0, leftTemp = 0;
    for (int round = 1; round <= kKills; ++round) {
        const long long delay = delayMs(random);
        SCOPED_TRACE("kill " + std::to_string(round) + " after " + std::to_string(delay) + " ms");
        const long long firstGeneration = round * 1000000LL;
        const std::string readyName =
            "QbSaveCrash-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(round);
        const UniqueKernelHandle ready(::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str()));
        ASSERT_TRUE(ready);
        SavingChild child(target, firstGeneration, readyName);
        ASSERT_TRUE(child.Started());
        ASSERT_EQ(::WaitForSingleObject(ready.Get(), 60000), WAIT_OBJECT_0) << "the child never got ready";
        ::Sleep(static_cast<DWORD>(delay));
        ASSERT_TRUE(child.Running()) << "the child ended before it was killed";
        child.Kill();

        const Bytes after = fs.ReadAllBytes(target);
        const long long generation = GenerationIn(after);
        if (after == before) {
            ++keptOld;
        } else {
            ASSERT_TRUE(generation == firstGeneration || generation == firstGeneration + 1)
                << "neither the old content nor a save of this child (" << after.size() << " bytes)";
            ASSERT_TRUE(after == SavedBytes(generation))
                << "a torn save of generation " << generation << " (" << after.size() << " bytes)";
            ++tookNew;
        }
        const std::vector<String> temps = TempFilesBeside(target);
        EXPECT_LE(temps.size(), 1u) << "temporary files pile up";
        leftTemp += !temps.empty();
        before = after;
    }

    // The kills did land inside saves, between the temporary file and the rename.
    EXPECT_GT(leftTemp, kKills / 4) << "few kills landed inside a write; one takes " << saveMs << " ms";
    std::cout << "[ kills    ] " << kKills << " kills: " << keptOld << " kept the old file, " << tookNew
              << " a new one, " << leftTemp << " left a temporary file; one write takes " << saveMs << " ms\n";

    // The next save that succeeds leaves nothing else beside the file.
    {
        const PlatformFileSystem use(fs);
        TMemIniFile ini(target, TEncoding::UTF8());
        Fill(ini, 1);
        ini.UpdateFile();
    }
    EXPECT_TRUE(fs.ReadAllBytes(target) == SavedBytes(1));
    EXPECT_TRUE(TempFilesBeside(target).empty());
}

TEST(ProgramSaveCrash, TheNextSaveRemovesLeftoverTemporaryFilesAndNothingElse)
{
    ScratchFolder dir;
    const String target = dir.MakeFile(u"Quenbrook.ini", "old");
    struct Case {
        const char16_t* name;
        bool removed;
    } const cases[] = {
        {u"Quenbrook.ini.~qb0000abcd", true},
        {u"QUENBROOK.INI.~QB1234ABCD", true},  // names compare without case
        {u"Quenbrook.ini.~qb0000abc", false},   // seven digits
        {u"Quenbrook.ini.~qb0000abcde", false},
        {u"Quenbrook.ini.~qb0000abcg", false},
        {u"Quenbrook.ini.~qbnotes.txt", false},
        {u"Other.ini.~qb0000abcd", false},      // another file's
        {u"Quenbrook.ini.bak", false},
    };
    for (const Case& c : cases)
        dir.MakeFile(c.name, "leftover");
    // A folder with a temporary file's name, and one such file that a writer still holds open.
    const String folder = dir.MakeDir(u"Quenbrook.ini.~qb0000ffff");
    const String held = dir.MakeFile(u"Quenbrook.ini.~qb00001111", "in use");
    const UniqueFileHandle holder(
        ::CreateFileW(W(held).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);

    Win32FileSystem fs;
    const Bytes content = {'n', 'e', 'w'};
    fs.WriteAllBytes(target, content);

    EXPECT_EQ(fs.ReadAllBytes(target), content);
    for (const Case& c : cases)
        EXPECT_EQ(fs.FileExists(dir / c.name), !c.removed) << ToUtf8(c.name);
    EXPECT_TRUE(fs.DirectoryExists(folder));
    EXPECT_TRUE(fs.FileExists(held)) << "a writer's open temporary file is not taken away";
}
