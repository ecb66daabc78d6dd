/* planted_dll: what an attacker would leave beside an elevated program under the name of a system
 * DLL (version.dll, uxtheme.dll, ...). It does no harm; it only keeps a record, in
 * "<its own path>.loaded", of every time it is mapped into a process and every time one of its
 * functions is called, each line naming the process and the module that asked:
 *
 *   Quenbrook.exe: load at start-up                 an import resolved before the program ran
 *   naive_loader.exe: load by naive_loader.exe       a LoadLibrary call made by that module
 *   naive_loader.exe: call GetFileVersionInfoSizeW by naive_loader.exe
 *
 * The asking module of a load is the first one on the stack that is not this DLL or the loader
 * itself (ntdll, kernelbase, kernel32). The version functions are exported because Wine's own
 * user32.dll imports them from version.dll: without them no program that imports user32 would
 * start at all while this copy is found first. They pass the call on to the system's code. */
#include <windows.h>

static HMODULE self_module;

static void base_name_of(HMODULE module, wchar_t *out, DWORD cap)
{
    wchar_t path[MAX_PATH];
    const wchar_t *base = path, *p;
    out[0] = 0;
    if (!GetModuleFileNameW(module, path, MAX_PATH)) return;
    for (p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') base = p + 1;
    lstrcpynW(out, base, (int)cap);
}

static void module_of(const void *address, wchar_t *out, DWORD cap)
{
    HMODULE module;
    out[0] = 0;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCWSTR)address, &module))
        base_name_of(module, out, cap);
}

static void record(const wchar_t *what)
{
    wchar_t path[MAX_PATH + 16], process[MAX_PATH], line[1024];
    char utf8[3 * (2 * MAX_PATH + 128)];
    DWORD length = GetModuleFileNameW(self_module, path, MAX_PATH), written;
    HANDLE file;
    int size;
    if (length == 0 || length >= MAX_PATH) return;
    lstrcatW(path, L".loaded");
    base_name_of(NULL, process, MAX_PATH);
    lstrcpyW(line, process);
    lstrcatW(line, L": ");
    lstrcatW(line, what);
    lstrcatW(line, L"\r\n");
    size = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof utf8, NULL, NULL);
    file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    if (size > 1) WriteFile(file, utf8, (DWORD)(size - 1), &written, NULL);
    CloseHandle(file);
}

static int is_loader(const wchar_t *name)
{
    static const wchar_t *const loader[] = {L"ntdll.dll", L"kernelbase.dll", L"kernel32.dll"};
    wchar_t own[MAX_PATH];
    unsigned i;
    base_name_of(self_module, own, MAX_PATH);
    if (!name[0] || lstrcmpiW(name, own) == 0) return 1;
    for (i = 0; i < sizeof loader / sizeof loader[0]; ++i)
        if (lstrcmpiW(name, loader[i]) == 0) return 1;
    return 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    void *frames[62];
    wchar_t caller[MAX_PATH] = L"", what[MAX_PATH + 32];
    USHORT count, i;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    self_module = instance;
    /* The loader passes a non-null context only while it resolves the imports of a starting process. */
    if (reserved) {
        record(L"load at start-up");
        return TRUE;
    }
    count = RtlCaptureStackBackTrace(0, 62, frames, NULL);
    for (i = 0; i < count; ++i) {
        module_of(frames[i], caller, MAX_PATH);
        if (!is_loader(caller)) break;
    }
    lstrcpyW(what, L"load by ");
    lstrcatW(what, i < count ? caller : L"(unknown)");
    record(what);
    return TRUE;
}

static FARPROC system_function(const char *name)
{
    const HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
    return kernelbase ? GetProcAddress(kernelbase, name) : NULL;
}

static void record_call(const wchar_t *name, const void *return_address)
{
    wchar_t caller[MAX_PATH], what[MAX_PATH + 64];
    module_of(return_address, caller, MAX_PATH);
    lstrcpyW(what, L"call ");
    lstrcatW(what, name);
    lstrcatW(what, L" by ");
    lstrcatW(what, caller[0] ? caller : L"(unknown)");
    record(what);
}

typedef DWORD(WINAPI *SizeFn)(LPCWSTR, LPDWORD);
typedef BOOL(WINAPI *InfoFn)(LPCWSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI *QueryFn)(LPCVOID, LPCWSTR, LPVOID *, PUINT);

__declspec(dllexport) DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR file, LPDWORD handle)
{
    const SizeFn real = (SizeFn)(void *)system_function("GetFileVersionInfoSizeW");
    record_call(L"GetFileVersionInfoSizeW", __builtin_return_address(0));
    return real ? real(file, handle) : 0;
}

__declspec(dllexport) BOOL WINAPI GetFileVersionInfoW(LPCWSTR file, DWORD handle, DWORD size, LPVOID data)
{
    const InfoFn real = (InfoFn)(void *)system_function("GetFileVersionInfoW");
    record_call(L"GetFileVersionInfoW", __builtin_return_address(0));
    return real ? real(file, handle, size, data) : FALSE;
}

__declspec(dllexport) BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR sub, LPVOID *buffer, PUINT length)
{
    const QueryFn real = (QueryFn)(void *)system_function("VerQueryValueW");
    record_call(L"VerQueryValueW", __builtin_return_address(0));
    return real ? real(block, sub, buffer, length) : FALSE;
}
