// The watch's reaction time: from the moment another program (this one) has made a read-only
// file in the watched month folder to the moment the file's read-only bit is found cleared, for
// files made one at a time. (p) Quenbrook.exe started with "/AutoRun:" and the account, watching
// in the tray; (f) the floor, a bare watcher in a process of its own (this program again): one
// thread, ReadDirectoryChangesW, one read and one write of each new file's attributes, no window.
// Each round runs p, then f, over the same number of files; the file is seen cleared through a
// change notification of the folder (with a 5 ms look as a fallback), not by a busy loop.
//
//   WatchBench.exe QUENBROOK ACCOUNT FOLDER [files] [rounds]     default 200 files, 5 rounds
//   WatchBench.exe --floor FOLDER                                 the bare watcher (started by the above)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "BenchFiles.h"

namespace {

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = p * static_cast<double>(values.size() - 1);
    const std::size_t low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    static LARGE_INTEGER frequency{};
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The floor: what any watcher must do for each new file.
int RunFloor(const std::wstring& folder)
{
    const HANDLE dir = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE)
        return 1;
    std::vector<DWORD> buffer(16 * 1024);
    DWORD bytes = 0;
    while (ReadDirectoryChangesW(dir, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(DWORD)), FALSE,
                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES, &bytes, nullptr, nullptr)) {
        for (auto* at = reinterpret_cast<const BYTE*>(buffer.data()); bytes > 0;) {
            const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
            if (record->Action == FILE_ACTION_ADDED) {
                const std::wstring path = folder + L"\\" + std::wstring(record->FileName, record->FileNameLength / 2);
                const DWORD word = GetFileAttributesW(path.c_str());
                if (word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_READONLY))
                    SetFileAttributesW(path.c_str(), word & ~FILE_ATTRIBUTE_READONLY);
            }
            if (!record->NextEntryOffset)
                break;
            at += record->NextEntryOffset;
        }
    }
    CloseHandle(dir);
    return 0;
}

using Watcher = bench::StartedProgram;

// Each file's time from its creation to its read-only bit seen cleared; negative when it was not
// within 10 s.
std::vector<double> MakeFilesOneByOne(const std::wstring& folder, const std::wstring& tag, int files)
{
    std::vector<double> ms;
    const HANDLE changed = FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_ATTRIBUTES);
    for (int i = 0; i < files; ++i) {
        const std::wstring path = folder + L"\\bench-" + tag + L"-" + std::to_wstring(i) + L".dat";
        LARGE_INTEGER start{}, now{};
        QueryPerformanceCounter(&start);
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            ms.push_back(-1);
            continue;
        }
        CloseHandle(file);
        double took = -1;
        for (;;) {
            QueryPerformanceCounter(&now);
            const DWORD word = GetFileAttributesW(path.c_str());
            if (word != INVALID_FILE_ATTRIBUTES && !(word & FILE_ATTRIBUTE_READONLY)) {
                took = Milliseconds(start, now);
                break;
            }
            if (Milliseconds(start, now) > 10000)
                break;
            WaitForSingleObject(changed, 5);
            FindNextChangeNotification(changed);
        }
        ms.push_back(took);
        // The next file comes once this one is done with, as files come one at a time.
        Sleep(20);
    }
    FindCloseChangeNotification(changed);
    for (int i = 0; i < files; ++i) {
        const std::wstring path = folder + L"\\bench-" + tag + L"-" + std::to_wstring(i) + L".dat";
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
    return ms;
}

bool WindowAppears(const wchar_t* title, DWORD milliseconds)
{
    for (DWORD waited = 0; waited < milliseconds; waited += 50) {
        if (FindWindowW(nullptr, title))
            return true;
        Sleep(50);
    }
    return false;
}

std::wstring Self()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

struct Series {
    explicit Series(const char* n) : name(n) {}
    const char* name;
    std::vector<double> medians, p95s, all;
    int missed = 0;

    void Add(const std::vector<double>& ms)
    {
        std::vector<double> seen;
        for (double m : ms) {
            if (m < 0)
                ++missed;
            else
                seen.push_back(m);
        }
        medians.push_back(Percentile(seen, 0.5));
        p95s.push_back(Percentile(seen, 0.95));
        all.insert(all.end(), seen.begin(), seen.end());
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wcscmp(argv[1], L"--floor") == 0)
        return RunFloor(argv[2]);
    if (argc < 4) {
        std::fprintf(stderr, "usage: WatchBench QUENBROOK ACCOUNT FOLDER [files] [rounds]\n");
        return 2;
    }
    const std::wstring quenbrook = argv[1], account = argv[2], folder = argv[3];
    const int files = std::max(argc > 4 ? _wtoi(argv[4]) : 200, 1);
    const int rounds = std::max(argc > 5 ? _wtoi(argv[5]) : 5, 1);
    std::printf("watch reaction, %s build: %d files made one by one, %d rounds\n", sizeof(void*) == 4 ? "i686" : "x86_64",
                files, rounds);

    Series program("(p) Quenbrook"), floor("(f) floor");
    for (int round = 1; round <= rounds; ++round) {
        Watcher quen;
        if (!quen.Start(quenbrook, L"/AutoRun:" + account) || !WindowAppears(L"Quenbrook 1.0    [监视模式]", 60000)) {
            std::fprintf(stderr, "Quenbrook did not start watching\n");
            return 1;
        }
        program.Add(MakeFilesOneByOne(folder, L"p" + std::to_wstring(round), files));
        quen.End();

        Watcher bare;
        if (!bare.Start(Self(), L"--floor \"" + folder + L"\"")) {
            std::fprintf(stderr, "the floor did not start\n");
            return 1;
        }
        Sleep(500);  // its first read is under way
        floor.Add(MakeFilesOneByOne(folder, L"f" + std::to_wstring(round), files));
        bare.End();
        std::printf("round %d: p median %.2f ms, p95 %.2f ms; f median %.2f ms, p95 %.2f ms\n", round,
                    program.medians.back(), program.p95s.back(), floor.medians.back(), floor.p95s.back());
    }
    for (const Series* s : {&program, &floor})
        std::printf("%-14s median of round medians %.2f ms, of round p95s %.2f ms; all %zu files: median %.2f, p95 %.2f, "
                    "max %.2f ms; not cleared within 10 s: %d\n",
                    s->name, Percentile(s->medians, 0.5), Percentile(s->p95s, 0.5), s->all.size(),
                    Percentile(s->all, 0.5), Percentile(s->all, 0.95), Percentile(s->all, 1.0), s->missed);
    std::printf("p/f (medians of round medians) = %.2f\n", Percentile(program.medians, 0.5) / Percentile(floor.medians, 0.5));
    return 0;
}
