// Start-up time: from the moment a program is started to the moment its window has been painted
// whole, for (a) a bare window of the main window's size, (b) the main window's controls made
// directly (the floor for this window) and (p) Quenbrook itself. Each program carries the probe
// (StartupProbe.cpp) that ends it there and reports the time. Rounds run a, b, p in turn; one
// round first warms the file cache and is not counted.
//
//   StartBench.exe [rounds]      default 9; the programs lie beside this one
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFiles.h"

namespace {

using bench::MedianOf;

std::wstring Beside(const wchar_t* name)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring path = self;
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// Milliseconds from the start to the painted window, or a negative number when it failed.
double StartOnce(const std::wstring& program)
{
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    SetEnvironmentVariableW(L"QB_START_QPC", std::to_wstring(start.QuadPart).c_str());
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    DWORD code = 0;
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, INFINITE);
    } else {
        GetExitCodeProcess(pi.hProcess, &code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // A program that ended without its probe (an error, a timeout) reports no time.
    return code > 1000 ? code / 1000.0 : -1;
}

struct Series {
    const char* name;
    std::wstring program;
    std::vector<double> ms;

    double Median() const { return MedianOf(ms); }
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = std::max(argc > 1 ? std::atoi(argv[1]) : 9, 1);
    Series series[] = {
        {"(a) bare window", Beside(L"BareWindow.exe"), {}},
        {"(b) reference", Beside(L"ReferenceWindow.exe"), {}},
        {"(p) Quenbrook", Beside(L"QuenbrookStart.exe"), {}},
    };
    std::printf("start-up to first full paint: %s, %s build; %d rounds after one warm-up round\n",
                sizeof(void*) == 4 ? "i686" : "x86_64", QB_BUILD_TYPE, rounds);
    int failures = 0;
    // p/b of each round whose three starts all reached their window: the three run back to back,
    // so the ratio of one round sees one load of a shared machine.
    std::vector<double> roundRatios;
    for (int round = 0; round <= rounds; ++round) {
        std::printf(round == 0 ? "warm-up:" : "round %d:", round);
        double last[3] = {};
        for (int i = 0; i < 3; ++i) {
            Series& s = series[i];
            last[i] = StartOnce(s.program);
            std::printf("  %.1f ms", last[i]);
            if (last[i] < 0)
                ++failures;
            else if (round > 0)
                s.ms.push_back(last[i]);
        }
        if (round > 0 && last[1] > 0 && last[2] > 0)
            roundRatios.push_back(last[2] / last[1]);
        std::printf("\n");
    }
    std::printf("%-18s %10s %10s %10s\n", "", "median ms", "min ms", "max ms");
    for (const Series& s : series)
        if (!s.ms.empty())
            std::printf("%-18s %10.1f %10.1f %10.1f\n", s.name, s.Median(),
                        *std::min_element(s.ms.begin(), s.ms.end()), *std::max_element(s.ms.begin(), s.ms.end()));
    std::printf("p/b (medians): %.2f   p/a: %.2f   b/a: %.2f\n", series[2].Median() / series[1].Median(),
                series[2].Median() / series[0].Median(), series[1].Median() / series[0].Median());
    std::printf("p/b of each round: median %.2f\n", MedianOf(roundRatios));
    if (failures)
        std::printf("%d start(s) did not reach a painted window\n", failures);
    return failures ? 1 : 0;
}
