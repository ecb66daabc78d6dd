// The batch as a user meets it, timed from outside the program: from the click on "删除指定属性" to
// the summary box, against one "attrib -R /S" over the same month folders, the way a user would
// clear them without Quenbrook. Quenbrook runs from a folder of its own with a settings file that
// chooses the bench's account, all months and read-only; each round resets every file to read-only
// before each contender (untimed) and runs both in turn; medians decide.
//
//   ClickBench.exe QUENBROOK_EXE STORE_BASE [files] [folders] [rounds]
//       STORE_BASE is the folder WeChat saves under (it holds "WeChat Files"); defaults 20000
//       files in 12 month folders, 7 rounds
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchFiles.h"

namespace {

using namespace bench;

constexpr wchar_t kAccount[] = L"wxid_clickbench";

double Now()
{
    LARGE_INTEGER counter{}, frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool Run(std::wstring command, DWORD waitMs, PROCESS_INFORMATION* keep = nullptr)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return false;
    if (keep) {
        *keep = pi;
        return true;
    }
    WaitForSingleObject(pi.hProcess, waitMs);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: ClickBench QUENBROOK_EXE STORE_BASE [files] [folders] [rounds]\n");
        return 2;
    }
    const std::wstring program = argv[1];
    const std::wstring base = argv[2];
    const int files = argc > 3 ? _wtoi(argv[3]) : 20000;
    const int folders = std::max(argc > 4 ? _wtoi(argv[4]) : 12, 1);
    const int rounds = std::max(argc > 5 ? _wtoi(argv[5]) : 7, 1);

    const std::wstring fileDir = base + L"\\WeChat Files\\" + kAccount + L"\\FileStorage\\File";
    std::printf("preparing %d files in %d month folders...\n", files, folders);
    const std::vector<std::wstring> dirs = Prepare(fileDir + L"\\", files, folders);

    // The program in a folder of its own, its settings choosing the account, all months, read-only.
    const std::wstring home = base + L"\\ClickBenchProgram";
    CreateDirectoryW(home.c_str(), nullptr);
    const std::wstring exe = home + L"\\Quenbrook.exe";
    CopyFileW(program.c_str(), exe.c_str(), FALSE);
    const std::string ini = "[Main]\r\ncurWxID=wxid_clickbench\r\nYearMonthOrd=2\r\nReadOnly=1\r\nArchive=0\r\nHide=0\r\n"
                            "System=0\r\nAutoRun=0\r\n";
    const HANDLE settings = CreateFileW((home + L"\\Quenbrook.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(settings, ini.data(), static_cast<DWORD>(ini.size()), &written, nullptr);
    CloseHandle(settings);

    PROCESS_INFORMATION quenbrook{};
    if (!Run(L"\"" + exe + L"\"", 0, &quenbrook)) {
        std::fprintf(stderr, "cannot start %ls\n", exe.c_str());
        return 1;
    }
    const HWND main = WaitFor([] {
        const HWND window = FindWindowW(L"TfrmQuenbrook", nullptr);
        return window && IsWindowVisible(window) ? window : nullptr;
    }, 120000);
    const HWND button = main ? FindWindowExW(main, nullptr, L"Button", L"删除指定属性") : nullptr;
    if (!button) {
        std::fprintf(stderr, "no main window with its button\n");
        TerminateProcess(quenbrook.hProcess, 1);
        return 1;
    }

    std::vector<double> clicks, attribs;
    int left = 0;
    for (int round = 0; round < rounds; ++round) {
        MarkReadOnly(dirs);
        double start = Now();
        PostMessageW(button, BM_CLICK, 0, 0);
        const HWND box = WaitFor([] { return FindWindowW(L"#32770", L"处理完毕"); }, 600000);
        clicks.push_back(Now() - start);
        if (!box) {
            std::fprintf(stderr, "no summary box\n");
            break;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitFor([box] { return IsWindow(box) ? nullptr : box; }, 30000);
        left += ReadOnlyLeft(dirs);

        MarkReadOnly(dirs);
        start = Now();
        Run(L"attrib.exe -R /S \"" + fileDir + L"\\*\"", INFINITE);
        attribs.push_back(Now() - start);
        left += ReadOnlyLeft(dirs);
        std::printf("round %d: click to summary %.3f s, attrib -R /S %.3f s\n", round + 1, clicks.back(), attribs.back());
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    WaitForSingleObject(quenbrook.hProcess, 30000);
    CloseHandle(quenbrook.hThread);
    CloseHandle(quenbrook.hProcess);

    // The store is left as the bench found it: the benchmarks after this one start on it.
    RemoveTree(base + L"\\WeChat Files\\" + kAccount);
    RemoveTree(home);

    std::printf("%s build; %d files, %d folders; files left read-only after the runs: %d\n",
                sizeof(void*) == 4 ? "i686" : "x86_64", files, folders, left);
    std::printf("click to summary box (median): %.3f s\nattrib -R /S (median):         %.3f s\n", MedianOf(clicks),
                MedianOf(attribs));
    std::printf("attrib / Quenbrook time ratio (medians): %.2f\n", MedianOf(attribs) / MedianOf(clicks));
    return left == 0 ? 0 : 1;
}
