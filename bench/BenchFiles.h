#pragma once
// What the benchmarks share: a store's month folders filled with files, the files' read-only bit
// set again and counted between rounds, the folders removed afterwards, and the median of a round's
// figures.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline std::wstring MonthName(int i)
{
    wchar_t name[16];
    swprintf(name, 16, L"%04d-%02d", 2023 + i / 12, 1 + i % 12);
    return name;
}

inline void RemoveTree(const std::wstring& dir)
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

// The month folders below an account's month-folder parent (with a trailing backslash), made with
// every folder above them, and the files spread over them.
inline std::vector<std::wstring> Prepare(const std::wstring& fileDir, int files, int folders)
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

// Asks found() every millisecond until it gives something (a window, true) or the time is up;
// what it gave last.
template <class Found>
auto WaitFor(Found found, DWORD milliseconds) -> decltype(found())
{
    const DWORD start = GetTickCount();
    for (;;) {
        const auto result = found();
        if (result || GetTickCount() - start >= milliseconds)
            return result;
        Sleep(1);
    }
}

// Calls visit(path, word) for every file directly in the folders, as FindNextFileW lists them.
template <class Visit>
inline void ForEachFile(const std::vector<std::wstring>& dirs, Visit visit)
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
inline int MarkReadOnly(const std::vector<std::wstring>& dirs)
{
    int count = 0;
    ForEachFile(dirs, [&](const std::wstring& file, DWORD) {
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        ++count;
    });
    return count;
}

inline int ReadOnlyLeft(const std::vector<std::wstring>& dirs)
{
    int left = 0;
    ForEachFile(dirs, [&](const std::wstring&, DWORD word) { left += (word & FILE_ATTRIBUTE_READONLY) ? 1 : 0; });
    return left;
}

inline double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A program the bench starts and ends. A watching Quenbrook has no word to end it but the end of
// its process.
struct StartedProgram {
    PROCESS_INFORMATION process{};
    StartedProgram() = default;
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    ~StartedProgram() { End(); }
    bool Start(const std::wstring& program, const std::wstring& arguments)
    {
        std::wstring command = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        return CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                              &process) != FALSE;
    }
    void End()
    {
        if (!process.hProcess)
            return;
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        process = PROCESS_INFORMATION{};
    }
};

}  // namespace bench
