/* naive_loader: a careless program, the counterpart that shows the DLL planting check can fail.
 * Like Quenbrook it imports user32, and it loads the optional system DLLs named on its command
 * line, but by their bare names and without narrowing the DLL search path first, so the loader
 * looks in the program's own folder before System32. For version.dll it then asks for its own
 * version record, as a program reading its version would.
 *
 *   naive_loader NAME.dll...     prints "NAME.dll=<path of the module loaded>" or "NAME.dll=failed"
 */
#include <windows.h>
#include <stdio.h>

typedef DWORD(WINAPI *SizeFn)(LPCWSTR, LPDWORD);

int wmain(int argc, wchar_t **argv)
{
    wchar_t self[MAX_PATH];
    int i;
    GetModuleFileNameW(NULL, self, MAX_PATH);
    /* user32 is in the process as it is in every GUI program. */
    GetSystemMetrics(SM_CXSCREEN);
    for (i = 1; i < argc; ++i) {
        wchar_t path[MAX_PATH] = L"";
        const HMODULE module = LoadLibraryW(argv[i]);
        if (!module) {
            wprintf(L"%ls=failed\n", argv[i]);
            continue;
        }
        GetModuleFileNameW(module, path, MAX_PATH);
        wprintf(L"%ls=%ls\n", argv[i], path);
        if (lstrcmpiW(argv[i], L"version.dll") == 0) {
            const SizeFn size = (SizeFn)(void *)GetProcAddress(module, "GetFileVersionInfoSizeW");
            DWORD ignored = 0;
            if (size) size(self, &ignored);
        }
    }
    return 0;
}
