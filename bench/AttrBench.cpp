// Throughput of the batch attribute editor on the real file system, against the floor (a bare
// enumerate / get / set loop over the same files) and the system's own attrib command.
//
//   AttrBench.exe [files] [folders]      default: 20000 files over 12 month folders
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/memory/MemoryServices.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Services.h"
#include "store/WeChatFilesRoot.h"
#include "ui/fAbout.h"
#include "ui/fQuenbrook.h"
#include "ui/fQuenbrookAttrs.h"

namespace {

using Clock = std::chrono::steady_clock;

std::wstring TempRoot()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, buffer);
    return std::wstring(buffer) + L"QuenbrookBench";
}

std::wstring MonthName(int i)
{
    wchar_t name[16];
    swprintf(name, 16, L"%04d-%02d", 2023 + i / 12, 1 + i % 12);
    return name;
}

void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = dir + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

std::vector<std::wstring> Prepare(const std::wstring& fileDir, int files, int folders)
{
    std::vector<std::wstring> dirs;
    std::wstring path;
    for (wchar_t c : fileDir) {
        path += c;
        if (c == L'\\')
            CreateDirectoryW(path.c_str(), nullptr);
    }
    CreateDirectoryW(fileDir.c_str(), nullptr);
    for (int f = 0; f < folders; ++f) {
        dirs.push_back(fileDir + L"\\" + MonthName(f));
        CreateDirectoryW(dirs.back().c_str(), nullptr);
    }
    for (int i = 0; i < files; ++i) {
        const std::wstring file = dirs[static_cast<std::size_t>(i % folders)] + L"\\received_" + std::to_wstring(i) + L".dat";
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(h, "x", 1, &written, nullptr);
            CloseHandle(h);
        }
    }
    return dirs;
}

// Calls visit(path, word) for every file directly in the folders, as FindNextFileW lists them.
template <class Visit>
void ForEachFile(const std::vector<std::wstring>& dirs, Visit visit)
{
    for (const auto& dir : dirs) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                visit(dir + L"\\" + data.cFileName, data.dwFileAttributes);
        while (FindNextFileW(find, &data));
        FindClose(find);
    }
}

// Marks every file read-only again and returns how many files there are (untimed).
int MarkReadOnly(const std::vector<std::wstring>& dirs)
{
    int count = 0;
    ForEachFile(dirs, [&](const std::wstring& file, DWORD) {
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        ++count;
    });
    return count;
}

int ReadOnlyLeft(const std::vector<std::wstring>& dirs)
{
    int left = 0;
    ForEachFile(dirs, [&](const std::wstring&, DWORD word) { left += (word & FILE_ATTRIBUTE_READONLY) ? 1 : 0; });
    return left;
}

// The floor: what any program must do at the least, one read and one write per listed file.
double Floor(const std::vector<std::wstring>& dirs)
{
    const auto start = Clock::now();
    ForEachFile(dirs, [](const std::wstring& file, DWORD) {
        const DWORD word = GetFileAttributesW(file.c_str());
        SetFileAttributesW(file.c_str(), (word & ~FILE_ATTRIBUTE_READONLY) & 0x7BF7);
    });
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Attrib(const std::vector<std::wstring>& dirs)
{
    const auto start = Clock::now();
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
    return std::chrono::duration<double>(Clock::now() - start).count();
}

SIZE_T PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

}  // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 12;

    Win32Services services;
    RecordingDialogs silent;  // the summary box is read, not shown
    Services platform = services.AsServices();
    platform.dialogs = &silent;
    SetPlatform(platform);

    const std::wstring base = TempRoot();
    RemoveTree(base);
    const std::wstring root = base + L"\\WeChat Files";
    const std::wstring fileDir = root + L"\\wxid_bench\\FileStorage\\File";
    std::printf("preparing %d files in %d month folders...\n", files, folders);
    const auto dirs = Prepare(fileDir + L"\\", files, folders);

    Application.CreateForm(frmQuenbrook);
    gWeChatFilesDir = S(root);
    frmQuenbrook->cbb_WxIDList.ClearItems();
    frmQuenbrook->cbb_WxIDList.AddItem(u"wxid_bench");
    frmQuenbrook->cbb_WxIDList.SetItemIndex(0);
    frmQuenbrook->rb_AllYearMonths.SetChecked(true);
    frmQuenbrook->chk_ReadOnly.SetChecked(true);

    const int total = MarkReadOnly(dirs);
    const SIZE_T peakBefore = PeakWorkingSet();
    auto start = Clock::now();
    ChangeFilesAttrs(u"Del");
    const double batch = std::chrono::duration<double>(Clock::now() - start).count();
    const SIZE_T peakAfter = PeakWorkingSet();
    const int leftA = ReadOnlyLeft(dirs);

    MarkReadOnly(dirs);
    const double floor = Floor(dirs);
    const int leftB = ReadOnlyLeft(dirs);

    MarkReadOnly(dirs);
    const double attrib = Attrib(dirs);
    const int leftC = ReadOnlyLeft(dirs);

    const auto rate = [&](double seconds) { return seconds > 0 ? total / seconds : 0.0; };
    std::printf("files: %d (read-only left after each run: batch %d, floor %d, attrib %d)\n", total, leftA, leftB, leftC);
    std::printf("summary box: %s\n", silent.boxes.empty() ? "<none>" : ToUtf8(silent.boxes.back().text).c_str());
    std::printf("(a) batch  %8.3f s  %10.0f files/s\n", batch, rate(batch));
    std::printf("(b) floor  %8.3f s  %10.0f files/s\n", floor, rate(floor));
    std::printf("(c) attrib %8.3f s  %10.0f files/s\n", attrib, rate(attrib));
    std::printf("a/b throughput ratio: %.3f\n", floor > 0 ? floor / batch : 0.0);
    std::printf("a/c throughput ratio: %.3f\n", attrib > 0 ? attrib / batch : 0.0);
    std::printf("peak working set: %.1f MiB before the batch, %.1f MiB after\n", peakBefore / 1048576.0,
                peakAfter / 1048576.0);

    RemoveTree(base);
    return 0;
}
