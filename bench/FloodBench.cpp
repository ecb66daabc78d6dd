// A flood of arrivals: FILES read-only files arriving at once in the month folder that
// Quenbrook.exe watches from the tray after a "/AutoRun:" start. Under Wine the host moves them in
// with one command (see StageOnHost); on Windows this program makes them, as fast as it can. Timed
// from the move's start (or the first file's creation) to the last read-only bit seen cleared;
// meanwhile another thread of this program sends the main window WM_NULL every 10 ms and keeps the
// longest wait for its answer. Side by side, in the same round, the batch over the same files: the
// program's own batch code run in this process on the same folder, read-only set on every file
// again first.
//
//   FloodBench.exe QUENBROOK ACCOUNT FOLDER [files] [rounds]      default 20000 files, 5 rounds
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "attrs/AttributeWord.h"
#include "attrs/ChangeFilesAttrs.h"
#include "platform/win32/Win32Services.h"

namespace {

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::wstring FileName(const std::wstring& folder, int i) { return folder + L"\\flood-" + std::to_wstring(i) + L".dat"; }

// The flood's files in the order the folder lists them, the watch's order of work; any not listed
// after them, in the order they were made. Looked at in their own order instead, the last file
// seen cleared would come long after the last one cleared: a folder lists by its own order (a
// hash on ext4, names sorted as text on NTFS), and every file after the last cleared one would
// still be looked at once, after the flood's end.
std::vector<int> ListingOrder(const std::wstring& folder, int files)
{
    std::vector<int> order;
    std::vector<bool> listed(static_cast<std::size_t>(files), false);
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileExW((folder + L"\\flood-*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const int i = _wtoi(data.cFileName + 6);
            if (i >= 0 && i < files && !listed[static_cast<std::size_t>(i)]) {
                listed[static_cast<std::size_t>(i)] = true;
                order.push_back(i);
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    for (int i = 0; i < files; ++i)
        if (!listed[static_cast<std::size_t>(i)])
            order.push_back(i);
    return order;
}

int ReadOnlyLeft(const std::wstring& folder)
{
    int left = 0;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((folder + L"\\flood-*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
        left += (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 1 : 0;
    while (FindNextFileW(find, &data));
    FindClose(find);
    return left;
}

// The system's hang check, every 10 ms: the longest a WM_NULL waited for its answer.
class Pinger {
public:
    explicit Pinger(HWND window) : window_(window), thread_(CreateThread(nullptr, 0, &Pinger::Start, this, 0, nullptr)) {}
    ~Pinger() { Stop(); }
    double Stop()
    {
        stop_ = true;
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
        return longest_;
    }

private:
    static DWORD WINAPI Start(void* self)
    {
        static_cast<Pinger*>(self)->Run();
        return 0;
    }
    void Run()
    {
        while (!stop_) {
            LARGE_INTEGER from{}, to{};
            QueryPerformanceCounter(&from);
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
            QueryPerformanceCounter(&to);
            longest_ = std::max(longest_, Seconds(from, to) * 1000);
            Sleep(10);
        }
    }
    HWND window_;
    std::atomic<bool> stop_{false};
    double longest_ = 0;
    HANDLE thread_;
};

using Program = bench::StartedProgram;

constexpr wchar_t kWatchingCaption[] = L"Quenbrook 1.0    [监视模式]";

// The host's name of a Windows path, under Wine; empty on Windows.
std::string HostName(const std::wstring& path)
{
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName ? unixName(path.c_str()) : nullptr;
    const std::string text = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

// Starts a script of the host's shell; Wine cannot wait for a host process, so the caller looks
// for the script's work itself.
bool StartOnHost(const std::string& script)
{
    std::wstring line = L"/bin/sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
        return false;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return true;
}

// Under Wine every new name, made or moved in, is first sought in the whole folder, so 20,000
// files made one by one from Windows code take a minute and more, longer than the watch needs to
// clear them. The host makes them read-only in a folder beside the month's, untimed, and moves
// them all in with one command: the flood arrives within a fraction of a second.
bool StageOnHost(const std::string& staging, int files)
{
    const std::string marker = "Z:" + staging + "/staged";
    DeleteFileA(marker.c_str());  // the last round's
    return StartOnHost("rm -rf '" + staging + "' && mkdir -p '" + staging + "' && cd '" + staging + "' && seq 0 " +
                       std::to_string(files - 1) + " | sed 's/.*/flood-&.dat/' | xargs touch && chmod 444 flood-* && "
                       ": > staged") &&
           bench::WaitFor([&] { return GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }, 120000);
}

BOOL CALLBACK PrintText(HWND child, LPARAM)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(child, text, 1024);
    if (text[0])
        std::printf(" | %ls", text);
    return TRUE;
}

BOOL CALLBACK PrintProgramsWindow(HWND window, LPARAM program)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != static_cast<DWORD>(program) || !IsWindowVisible(window))
        return TRUE;
    wchar_t caption[256] = L"";
    GetWindowTextW(window, caption, 256);
    std::printf("  the program shows \"%ls\"", caption);
    EnumChildWindows(window, PrintText, 0);
    std::printf("\n");
    return TRUE;
}

// What a round that did not clear its flood left: the first file still read-only and every window
// of the program's it shows (a box).
void ReportLeft(const std::wstring& folder, int first, DWORD program)
{
    std::printf("  left read-only: %d files, the first flood-%d.dat (attributes 0x%lx)\n", ReadOnlyLeft(folder), first,
                GetFileAttributesW(FileName(folder, first).c_str()));
    EnumWindows(PrintProgramsWindow, static_cast<LPARAM>(program));
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: FloodBench QUENBROOK ACCOUNT FOLDER [files] [rounds]\n");
        return 2;
    }
    const std::wstring quenbrook = argv[1], account = argv[2], folder = argv[3];
    const int files = std::max(argc > 4 ? _wtoi(argv[4]) : 20000, 1);
    const int rounds = std::max(argc > 5 ? _wtoi(argv[5]) : 5, 1);
    const std::string hostFolder = HostName(folder);
    const std::string staging = hostFolder + ".flood";
    std::printf("flood, %s build: %d read-only files %s, %d rounds\n", sizeof(void*) == 4 ? "i686" : "x86_64", files,
                hostFolder.empty() ? "made at once, one by one" : "moved in at once by the host", rounds);

    Win32Services services;
    SetPlatform(services.AsServices());
    std::vector<double> floods, lags, batches, answers;
    for (int round = 1; round <= rounds; ++round) {
        double flood = -1, answer = -1, made = -1;
        {
            Program program;
            const HWND window = program.Start(quenbrook, L"/AutoRun:" + account)
                                    ? bench::WaitFor([] { return FindWindowW(nullptr, kWatchingCaption); }, 60000)
                                    : nullptr;
            if (!window) {
                std::fprintf(stderr, "Quenbrook did not start watching\n");
                return 1;
            }
            // Made while the watch runs, as received files are: a file made before the watch began
            // is one it leaves alone when it looks at the folder.
            const bool staged = !hostFolder.empty() && StageOnHost(staging, files);
            Sleep(500);
            Pinger pinger(window);
            LARGE_INTEGER start{}, now{};
            QueryPerformanceCounter(&start);
            if (staged) {
                const std::string moved = "Z:" + staging + "/moved";
                StartOnHost("cd '" + staging + "' && mv -t '" + hostFolder + "' -- flood-* && : > moved");
                bench::WaitFor([&] { return GetFileAttributesA(moved.c_str()) != INVALID_FILE_ATTRIBUTES; }, 120000);
            } else {
                for (int i = 0; i < files; ++i)
                    CloseHandle(CreateFileW(FileName(folder, i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, nullptr));
            }
            QueryPerformanceCounter(&now);
            made = Seconds(start, now);
            // The files in the order the folder lists them, each looked at until it is seen
            // cleared: one look at a time, where a listing of the whole folder at every look would
            // take the file system from the program being timed.
            const std::vector<int> order = ListingOrder(folder, files);
            // A file still read-only a minute after the one before it was seen cleared is given up.
            LARGE_INTEGER progress = start;
            int cleared = 0;
            for (; cleared < files && Seconds(progress, now) < 60; QueryPerformanceCounter(&now)) {
                const DWORD word = GetFileAttributesW(FileName(folder, order[static_cast<std::size_t>(cleared)]).c_str());
                if (word != INVALID_FILE_ATTRIBUTES && !(word & FILE_ATTRIBUTE_READONLY)) {
                    ++cleared;
                    progress = now;
                } else {
                    Sleep(5);
                }
            }
            flood = ReadOnlyLeft(folder) == 0 ? Seconds(start, now) : -1;
            if (flood < 0)
                ReportLeft(folder, cleared < files ? order[static_cast<std::size_t>(cleared)] : 0, program.process.dwProcessId);
            answer = pinger.Stop();
        }
        for (int i = 0; i < files; ++i)
            SetFileAttributesW(FileName(folder, i).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        LARGE_INTEGER start{}, end{};
        QueryPerformanceCounter(&start);
        NoBatchProgress quiet;
        const BatchCounts counts = ChangeFilesAttrs({String(folder.begin(), folder.end())}, FILE_ATTRIBUTE_READONLY_BIT,
                                                    true, quiet);
        QueryPerformanceCounter(&end);
        const double batch = Seconds(start, end);
        for (int i = 0; i < files; ++i) {
            SetFileAttributesW(FileName(folder, i).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(FileName(folder, i).c_str());
        }
        std::printf("round %d: files made or moved in %.2f s, flood cleared in %.2f s, %.2f s after that (longest "
                    "WM_NULL answer %.0f ms); batch over the same files %.2f s (%d files); flood/batch %.2f\n",
                    round, made, flood, flood - made, answer, batch, counts.files, flood / batch);
        floods.push_back(flood);
        lags.push_back(flood - made);
        batches.push_back(batch);
        answers.push_back(answer);
    }
    std::printf("medians: flood %.2f s (%.2f s after the making or the move), batch %.2f s, flood/batch %.2f; longest "
                "WM_NULL answer of all rounds %.0f ms\n",
                Median(floods), Median(lags), Median(batches), Median(floods) / Median(batches),
                *std::max_element(answers.begin(), answers.end()));
    if (!hostFolder.empty())
        StartOnHost("rm -rf '" + staging + "'");
    SetPlatform(Services{});
    return 0;
}
