// Throughput of the batch attribute editor on the real file system, against the floor (a bare
// listing and one set per file over the same files) and the system's own attrib command, and the
// cost of running the batch again over files it has already changed. Several rounds; in each the
// contenders run one after the other on files reset to read-only; medians decide.
//
//   AttrBench.exe [files] [folders] [rounds]      default: 20000 files, 12 month folders, 7 rounds
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "tests/support/memory/MemoryServices.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Services.h"
#include "attrs/AttributeWord.h"
#include "attrs/ChangeFilesAttrs.h"
#include "store/MonthFolders.h"
#include "store/WeChatFilesRoot.h"
#include "ui/ErrorReport.h"
#include "ui/fQuenbrook.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace bench;

std::wstring TempRoot()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, buffer);
    return std::wstring(buffer) + L"QuenbrookBench";
}

// The floor: what any program must do at the least, the listing and one write per listed file,
// its word taken from the listing.
void Floor(const std::vector<std::wstring>& dirs)
{
    ForEachFile(dirs, [](const std::wstring& file, DWORD word) {
        SetFileAttributesW(file.c_str(), (word & ~FILE_ATTRIBUTE_READONLY) & 0x7BF7);
    });
}

void Attrib(const std::vector<std::wstring>& dirs)
{
    for (const auto& dir : dirs) {
        std::wstring command = L"attrib.exe -R \"" + dir + L"\\*\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
            WaitForSingleObject(pi.hProcess, INFINITE);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }
}

SIZE_T PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

double Seconds(void (*run)())
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

String gFileDir;

// The batch as the domain runs it: the month folders of the mode, then every file's word.
void Batch()
{
    NoBatchProgress unwatched;
    const auto folders = GetYearMonthDirs(gFileDir, MonthMode::AllYearMonths, Platform().clock->Today(), {});
    ChangeFilesAttrs(folders, FILE_ATTRIBUTE_READONLY_BIT, true, unwatched);
}

// The same batch by one writer: what the second one brings.
void OneWriter()
{
    NoBatchProgress unwatched;
    const auto folders = GetYearMonthDirs(gFileDir, MonthMode::AllYearMonths, Platform().clock->Today(), {});
    ChangeFilesAttrs(folders, FILE_ATTRIBUTE_READONLY_BIT, true, unwatched, 1);
}

RecordingDialogs* gBoxes = nullptr;

// The batch as the main window's button runs it: the boxes read, its progress shown, the summary.
// The files are worked on by the batch's own thread; the summary comes once the window's loop
// has taken the batch's end.
void BatchShown()
{
    const std::size_t before = gBoxes->boxes.size();
    frmQuenbrook->btn_DelAttributesClick();
    MSG message;
    while (gBoxes->boxes.size() == before && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}

// The times of one contender over all rounds.
struct Series {
    const char* name;
    std::vector<double> seconds;

    double Median() const { return MedianOf(seconds); }
    double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double Max() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

const char* Architecture() { return sizeof(void*) == 4 ? "i686" : "x86_64"; }

// The size of the program built beside this benchmark, from the same sources and build type.
long long ProgramSize()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"Quenbrook.exe";
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 12;
    const int rounds = std::max(argc > 3 ? std::atoi(argv[3]) : 7, 1);

    Win32Services services;
    RecordingDialogs silent;  // the summary box is read, not shown
    gBoxes = &silent;
    Services platform = services.AsServices();
    platform.dialogs = &silent;
    SetPlatform(platform);

    std::printf("build: %s, %s; Quenbrook.exe beside it: %lld bytes\n", Architecture(), QB_BUILD_TYPE,
                ProgramSize());
    const std::wstring base = TempRoot();
    RemoveTree(base);
    const std::wstring root = base + L"\\WeChat Files";
    const std::wstring fileDir = root + L"\\wxid_bench\\FileStorage\\File";
    std::printf("preparing %d files in %d month folders...\n", files, folders);
    static std::vector<std::wstring> dirs;
    dirs = Prepare(fileDir + L"\\", files, folders);

    // The window as a user leaves it: the bench's account listed and chosen, all months, read-only.
    ApplicationTitle = u"Quenbrook";
    TfrmQuenbrook window;
    gWeChatFilesDir = S(root);
    gFileDir = S(fileDir);
    window.btn_GetWxIDListClick();
    SendMessageW(window.Item(rb_AllYearMonths), BM_CLICK, 0, 0);
    silent.boxes.clear();

    Series batch{"(a) batch", {}}, rerun{"(d) batch again", {}}, floor{"(b) floor", {}}, attrib{"(c) attrib -R", {}},
        shown{"(e) batch, shown", {}}, one{"(f) one writer", {}};
    const int total = MarkReadOnly(dirs);
    int left = 0;
    const SIZE_T peakBefore = PeakWorkingSet();
    for (int round = 0; round < rounds; ++round) {
        MarkReadOnly(dirs);
        batch.seconds.push_back(Seconds(Batch));
        left += ReadOnlyLeft(dirs);
        // The same batch over the files it has just made writable: nothing to change.
        rerun.seconds.push_back(Seconds(Batch));
        MarkReadOnly(dirs);
        floor.seconds.push_back(Seconds([] { Floor(dirs); }));
        left += ReadOnlyLeft(dirs);
        MarkReadOnly(dirs);
        attrib.seconds.push_back(Seconds([] { Attrib(dirs); }));
        left += ReadOnlyLeft(dirs);
        // The batch as the buttons run it, with its progress in the caption and on the taskbar.
        MarkReadOnly(dirs);
        shown.seconds.push_back(Seconds(BatchShown));
        left += ReadOnlyLeft(dirs);
        MarkReadOnly(dirs);
        one.seconds.push_back(Seconds(OneWriter));
        left += ReadOnlyLeft(dirs);
        std::printf("round %d: a %.3f s, d %.3f s, b %.3f s, c %.3f s, e %.3f s, f %.3f s\n", round + 1,
                    batch.seconds.back(), rerun.seconds.back(), floor.seconds.back(), attrib.seconds.back(),
                    shown.seconds.back(), one.seconds.back());
    }
    const SIZE_T peakAfter = PeakWorkingSet();

    std::printf("\nfiles: %d; read-only left after the runs: %d; last summary box: %s\n", total, left,
                silent.boxes.empty() ? "<none>" : ToUtf8(silent.boxes.back().text).c_str());
    std::printf("%d rounds, each a, d, b, c, e, f in turn on files reset to read-only (d runs on a's result)\n", rounds);
    std::printf("%-18s %10s %10s %10s %12s\n", "", "median s", "min s", "max s", "files/s");
    for (const Series* series : {&batch, &rerun, &floor, &attrib, &shown, &one})
        std::printf("%-18s %10.3f %10.3f %10.3f %12.0f\n", series->name, series->Median(), series->Min(),
                    series->Max(), total / series->Median());
    std::printf("a/b throughput ratio (medians): %.3f\n", floor.Median() / batch.Median());
    std::printf("a/c throughput ratio (medians): %.3f\n", attrib.Median() / batch.Median());
    std::printf("d/b time ratio (medians):       %.3f\n", rerun.Median() / floor.Median());
    std::printf("e/a time ratio (medians):       %.3f\n", shown.Median() / batch.Median());
    std::printf("a/f time ratio (medians):       %.3f\n", batch.Median() / one.Median());
    std::printf("peak working set: %.1f MiB before the rounds, %.1f MiB after\n", peakBefore / 1048576.0,
                peakAfter / 1048576.0);

    RemoveTree(base);
    return left == 0 ? 0 : 1;
}
