/* filemaker: what another program does to files, for the tests of the watch. Each command runs in
 * turn, in this one process.
 *
 *   filemaker make  PATH FLAGS    a new file holding "x"; FLAGS: r read-only, h hidden, - none
 *   filemaker ro    PATH          an existing file made read-only
 *   filemaker move  FROM TO       moved or renamed
 *   filemaker mkdir PATH          a new folder
 *   filemaker burst DIR COUNT     COUNT new read-only files burst-0001.dat ... in DIR, at once
 *   filemaker wait  MILLISECONDS
 *   filemaker hold  PATH MILLISECONDS  an existing file held open without sharing, as a backup or
 *                                 sync program may; "held" on stdout once it is
 *
 * Exit status: 0 done, 1 a command failed (named on stderr), 2 usage. */
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

static int failed(const wchar_t *what, const wchar_t *path)
{
    fwprintf(stderr, L"filemaker: %ls %ls failed: %lu\n", what, path, GetLastError());
    return 1;
}

static DWORD attributes_of(const wchar_t *flags)
{
    DWORD word = FILE_ATTRIBUTE_ARCHIVE;
    if (wcschr(flags, L'r')) word |= FILE_ATTRIBUTE_READONLY;
    if (wcschr(flags, L'h')) word |= FILE_ATTRIBUTE_HIDDEN;
    return word;
}

/* The attributes go with the creation, as a program that saves a file read-only does it. */
static int make(const wchar_t *path, DWORD word)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, word, NULL);
    DWORD written;
    if (file == INVALID_HANDLE_VALUE) return failed(L"make", path);
    WriteFile(file, "x", 1, &written, NULL);
    CloseHandle(file);
    return 0;
}

static int read_only(const wchar_t *path)
{
    DWORD word = GetFileAttributesW(path);
    if (word == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(path, word | FILE_ATTRIBUTE_READONLY))
        return failed(L"ro", path);
    return 0;
}

static int burst(const wchar_t *dir, int count)
{
    wchar_t path[MAX_PATH * 2];
    for (int i = 1; i <= count; ++i) {
        _snwprintf(path, sizeof path / sizeof path[0], L"%ls\\burst-%04d.dat", dir, i);
        path[sizeof path / sizeof path[0] - 1] = 0;
        if (make(path, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY)) return 1;
    }
    return 0;
}

static int hold(const wchar_t *path, DWORD milliseconds)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return failed(L"hold", path);
    printf("held\n");
    fflush(stdout);
    Sleep(milliseconds);
    CloseHandle(file);
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    int i = 1;
    while (i < argc) {
        const wchar_t *command = argv[i];
        const int left = argc - i - 1;
        int rc;
        if (wcscmp(command, L"make") == 0 && left >= 2) {
            rc = make(argv[i + 1], attributes_of(argv[i + 2]));
            i += 3;
        } else if (wcscmp(command, L"ro") == 0 && left >= 1) {
            rc = read_only(argv[i + 1]);
            i += 2;
        } else if (wcscmp(command, L"move") == 0 && left >= 2) {
            rc = MoveFileExW(argv[i + 1], argv[i + 2], MOVEFILE_REPLACE_EXISTING) ? 0 : failed(L"move", argv[i + 1]);
            i += 3;
        } else if (wcscmp(command, L"mkdir") == 0 && left >= 1) {
            rc = CreateDirectoryW(argv[i + 1], NULL) ? 0 : failed(L"mkdir", argv[i + 1]);
            i += 2;
        } else if (wcscmp(command, L"burst") == 0 && left >= 2) {
            rc = burst(argv[i + 1], _wtoi(argv[i + 2]));
            i += 3;
        } else if (wcscmp(command, L"hold") == 0 && left >= 2) {
            rc = hold(argv[i + 1], (DWORD)_wtoi(argv[i + 2]));
            i += 3;
        } else if (wcscmp(command, L"wait") == 0 && left >= 1) {
            Sleep((DWORD)_wtoi(argv[i + 1]));
            rc = 0;
            i += 2;
        } else {
            fwprintf(stderr, L"usage: filemaker make PATH FLAGS | ro PATH | move FROM TO | mkdir PATH"
                             L" | burst DIR COUNT | wait MILLISECONDS | hold PATH MILLISECONDS ...\n");
            return 2;
        }
        if (rc) return rc;
    }
    return 0;
}
