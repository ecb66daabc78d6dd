/* winprobe: looks at a running program's windows from outside, the way a screen reader or a
 * test robot would, and prints what it finds as "key=value" lines in UTF-8.
 *
 *   winprobe wait    TITLE SECONDS   wait until a visible top-level window TITLE exists
 *   winprobe exists  TITLE SECONDS   wait until a top-level window TITLE exists, shown or hidden
 *   winprobe info    TITLE           style, window and client rectangle, every child control
 *   winprobe combo   TITLE           entries and selection of the window's drop-down list
 *   winprobe click   TITLE TEXT      press the push button captioned TEXT (posted, returns at once)
 *   winprobe clickping TITLE TEXT MILLISECONDS  press the button as click does, then ask the window
 *                                    for WM_NULL over and over for that long; print the slowest answer
 *   winprobe msgbox  SECONDS         wait for a message box, print its caption and text, press OK
 *   winprobe close   TITLE           post WM_CLOSE
 *   winprobe gone    TITLE SECONDS   wait until no window TITLE exists any more
 *   winprobe point   TITLE CLASS TEXT  screen point at the middle of the child control CLASS/TEXT
 *   winprobe treerow TITLE ROW       screen point on the text of the tree view's visible row ROW
 *   winprobe treestate TITLE         check-box state of every node (1 unchecked, 2 checked, 4 dimmed)
 *   winprobe tray    left|right      click the program's notification-area icon, as the shell reports it
 *   winprobe menu    SECONDS         wait for a pop-up menu, print its rectangle
 *   winprobe post    TITLE|0xHWND MSG WPARAM LPARAM   post a message, numbers as C writes them
 *   winprobe service NAME            print the service's state (4 running; 0 when it cannot be read)
 *   winprobe ends    TITLE SECONDS   wait until no window TITLE exists any more; a message box met
 *                                    on the way (the program's own, at its close) is printed and
 *                                    confirmed as msgbox does
 *   winprobe squat   SECONDS         what any program on the desktop can do to Quenbrook's one copy:
 *                                    make the session's mutex of its name first and a window of its
 *                                    main window's class (titled "squatter"), which answers the
 *                                    program's come-forward message as its copy would; ends after
 *                                    SECONDS or at WM_CLOSE, exit status the number of times it was
 *                                    asked to come forward
 *   winprobe hold    SECONDS         the mutex as a copy of Quenbrook makes it (owned by
 *                                    Administrators), with no window: a copy that never answers
 *   winprobe COMMAND ... + COMMAND ...  several commands in one process, in order, up to the first
 *                                    that fails (a new Wine process costs minutes under emulation)
 *
 * Exit status: 0 done, 1 window not found / timed out, 2 usage. */
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static void out(const wchar_t *fmt, ...)
{
    wchar_t wide[4096];
    char utf8[16384];
    va_list args;
    va_start(args, fmt);
    _vsnwprintf(wide, sizeof wide / sizeof wide[0] - 1, fmt, args);
    va_end(args);
    wide[sizeof wide / sizeof wide[0] - 1] = 0;
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, NULL, NULL);
    if (n > 1) {
        DWORD written;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8, (DWORD)(n - 1), &written, NULL);
    }
}

/* Control characters become visible escapes so that one item stays on one line. */
static void escape(const wchar_t *in, wchar_t *dst, size_t cap)
{
    size_t j = 0;
    for (; *in && j + 3 < cap; ++in) {
        if (*in == L'\r') { dst[j++] = L'\\'; dst[j++] = L'r'; }
        else if (*in == L'\n') { dst[j++] = L'\\'; dst[j++] = L'n'; }
        else if (*in == L'\t') { dst[j++] = L'\\'; dst[j++] = L't'; }
        else dst[j++] = *in;
    }
    dst[j] = 0;
}

static void window_text(HWND hwnd, wchar_t *dst, size_t cap)
{
    wchar_t raw[1024] = L"";
    /* WM_GETTEXT is marshalled across processes; GetWindowTextW would not ask a control of
     * another process for its text. */
    SendMessageTimeoutW(hwnd, WM_GETTEXT, sizeof raw / sizeof raw[0], (LPARAM)raw,
                        SMTO_ABORTIFHUNG, 5000, NULL);
    escape(raw, dst, cap);
}

static HWND find_top(const wchar_t *title)
{
    HWND hwnd = FindWindowW(NULL, title);
    return hwnd && IsWindowVisible(hwnd) ? hwnd : NULL;
}

static HWND need_top(const wchar_t *title)
{
    HWND hwnd = FindWindowW(NULL, title);
    if (!hwnd) out(L"error=no window titled \"%ls\"\n", title);
    return hwnd;
}

static int wait_for(const wchar_t *title, int seconds, BOOL visible)
{
    DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;
    for (;;) {
        HWND hwnd = visible ? find_top(title) : FindWindowW(NULL, title);
        if (hwnd) { out(L"hwnd=0x%lx\n", (unsigned long)(ULONG_PTR)hwnd); return 0; }
        if ((LONG)(GetTickCount() - deadline) >= 0) break;
        Sleep(250);
    }
    out(L"error=timed out waiting for \"%ls\"\n", title);
    return 1;
}

static BOOL CALLBACK print_child(HWND child, LPARAM top)
{
    wchar_t cls[256] = L"", text[2048];
    HWND parent = GetParent(child);
    RECT rc;
    POINT origin = {0, 0};
    GetClassNameW(child, cls, 256);
    window_text(child, text, sizeof text / sizeof text[0]);
    GetWindowRect(child, &rc);
    ClientToScreen(parent, &origin);
    out(L"child hwnd=0x%lx parent=%ls class=%ls id=%d style=0x%08lx visible=%d "
        L"rect=%ld,%ld,%ld,%ld checked=%d text=%ls\n",
        (unsigned long)(ULONG_PTR)child, parent == (HWND)top ? L"top" : L"child",
        cls, GetDlgCtrlID(child), (unsigned long)GetWindowLongW(child, GWL_STYLE),
        IsWindowVisible(child) ? 1 : 0,
        rc.left - origin.x, rc.top - origin.y, rc.right - rc.left, rc.bottom - rc.top,
        SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0, text);
    return TRUE;
}

static int info(const wchar_t *title)
{
    HWND hwnd = need_top(title);
    if (!hwnd) return 1;
    wchar_t cls[256] = L"", text[1024];
    RECT wr, cr;
    GetClassNameW(hwnd, cls, 256);
    window_text(hwnd, text, sizeof text / sizeof text[0]);
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    out(L"hwnd=0x%lx\nclass=%ls\ntitle=%ls\n", (unsigned long)(ULONG_PTR)hwnd, cls, text);
    out(L"style=0x%08lx\nexstyle=0x%08lx\n", (unsigned long)GetWindowLongW(hwnd, GWL_STYLE),
        (unsigned long)GetWindowLongW(hwnd, GWL_EXSTYLE));
    out(L"window=%ld,%ld,%ld,%ld\nwindow_size=%ldx%ld\nclient_size=%ldx%ld\n",
        wr.left, wr.top, wr.right, wr.bottom, wr.right - wr.left, wr.bottom - wr.top,
        cr.right - cr.left, cr.bottom - cr.top);
    out(L"visible=%d\niconic=%d\n", IsWindowVisible(hwnd) ? 1 : 0, IsIconic(hwnd) ? 1 : 0);
    EnumChildWindows(hwnd, print_child, (LPARAM)hwnd);
    return 0;
}

struct class_search { const wchar_t *cls; const wchar_t *text; HWND found; };

static BOOL CALLBACK match_child(HWND child, LPARAM param)
{
    struct class_search *s = (struct class_search *)param;
    wchar_t cls[256] = L"", text[1024];
    GetClassNameW(child, cls, 256);
    if (_wcsicmp(cls, s->cls) != 0) return TRUE;
    if (s->text) {
        window_text(child, text, sizeof text / sizeof text[0]);
        if (wcscmp(text, s->text) != 0) return TRUE;
    }
    s->found = child;
    return FALSE;
}

static HWND find_child(HWND top, const wchar_t *cls, const wchar_t *text)
{
    struct class_search s = {cls, text, NULL};
    EnumChildWindows(top, match_child, (LPARAM)&s);
    return s.found;
}

static int combo(const wchar_t *title)
{
    HWND hwnd = need_top(title);
    if (!hwnd) return 1;
    HWND box = find_child(hwnd, L"ComboBox", NULL);
    if (!box) { out(L"error=no ComboBox child\n"); return 1; }
    LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    out(L"count=%ld\n", (long)count);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t raw[1024] = L"", text[2048];
        LRESULT len = SendMessageW(box, CB_GETLBTEXTLEN, (WPARAM)i, 0);
        if (len >= 0 && len < 1024) SendMessageW(box, CB_GETLBTEXT, (WPARAM)i, (LPARAM)raw);
        escape(raw, text, sizeof text / sizeof text[0]);
        out(L"item%ld=%ls\n", (long)i, text);
    }
    out(L"cursel=%ld\n", (long)SendMessageW(box, CB_GETCURSEL, 0, 0));
    return 0;
}

static int click(const wchar_t *title, const wchar_t *caption)
{
    HWND hwnd = need_top(title);
    if (!hwnd) return 1;
    HWND button = find_child(hwnd, L"Button", caption);
    if (!button) { out(L"error=no button \"%ls\"\n", caption); return 1; }
    /* Posted, not sent: the handler may show a modal message box and would block us. */
    PostMessageW(button, BM_CLICK, 0, 0);
    out(L"clicked=0x%lx\n", (unsigned long)(ULONG_PTR)button);
    return 0;
}

/* The window's answers while it handles the click: a sent WM_NULL is answered at the window's next
 * look at its queue, before the posted click, so the answer after it waits for the click's end. */
static int clickping(const wchar_t *title, const wchar_t *caption, int milliseconds)
{
    HWND hwnd = need_top(title);
    if (!hwnd) return 1;
    HWND button = find_child(hwnd, L"Button", caption);
    if (!button) { out(L"error=no button \"%ls\"\n", caption); return 1; }
    PostMessageW(button, BM_CLICK, 0, 0);
    ULONGLONG start = GetTickCount64(), slowest = 0;
    int answers = 0, unanswered = 0;
    while (GetTickCount64() - start < (ULONGLONG)milliseconds) {
        ULONGLONG asked = GetTickCount64();
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) ++answers;
        else ++unanswered;
        ULONGLONG took = GetTickCount64() - asked;
        if (took > slowest) slowest = took;
        Sleep(1);
    }
    out(L"slowest_ms=%lu\nanswers=%d\nunanswered=%d\n", (unsigned long)slowest, answers, unanswered);
    return unanswered ? 1 : 0;
}

static int point(const wchar_t *title, const wchar_t *cls, const wchar_t *text)
{
    HWND hwnd = need_top(title);
    if (!hwnd) return 1;
    HWND child = find_child(hwnd, cls, text);
    if (!child) { out(L"error=no %ls \"%ls\"\n", cls, text); return 1; }
    RECT rc;
    GetWindowRect(child, &rc);
    out(L"x=%ld\ny=%ld\n", (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    return 0;
}

/* The item rectangle cannot be asked for across processes (it needs a pointer into the
 * program's memory), but the item height can: rows are stacked from the top, and the text of a
 * row at level L starts after L + 1 indents and the check box. */
static int treerow(const wchar_t *title, int row)
{
    HWND hwnd = need_top(title);
    if (!hwnd) return 1;
    HWND tree = find_child(hwnd, L"SysTreeView32", NULL);
    if (!tree) { out(L"error=no tree view\n"); return 1; }
    const int height = (int)SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0);
    const int indent = (int)SendMessageW(tree, TVM_GETINDENT, 0, 0);
    const int level = row == 0 ? 0 : 1;
    POINT p = {(level + 1) * indent + 16 + 12, row * height + height / 2};
    ClientToScreen(tree, &p);
    out(L"x=%ld\ny=%ld\n", p.x, p.y);
    return 0;
}

static int treestate(const wchar_t *title)
{
    HWND hwnd = need_top(title);
    if (!hwnd) return 1;
    HWND tree = find_child(hwnd, L"SysTreeView32", NULL);
    if (!tree) { out(L"error=no tree view\n"); return 1; }
    /* Item handles and states travel without pointers, so they can be asked for from outside. */
    HTREEITEM root = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    int index = 0;
    for (HTREEITEM item = root; item;) {
        const UINT state = (UINT)SendMessageW(tree, TVM_GETITEMSTATE, (WPARAM)item, TVIS_STATEIMAGEMASK);
        out(L"node%d=%u\n", index++, state >> 12);
        HTREEITEM next = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item);
        if (!next) next = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item);
        if (!next) {
            HTREEITEM parent = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)item);
            next = parent ? (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)parent) : NULL;
        }
        item = next;
    }
    out(L"count=%d\n", index);
    return 0;
}

/* The shell tells the icon's window about clicks with the message the program registered. */
static int tray(const wchar_t *button)
{
    HWND window = FindWindowW(L"QuenbrookTrayWindow", NULL);
    if (!window) { out(L"error=no notification-area icon window\n"); return 1; }
    const UINT callback = WM_APP + 1;
    const LPARAM what = wcscmp(button, L"right") == 0 ? WM_RBUTTONUP : WM_LBUTTONUP;
    PostMessageW(window, callback, 1, what);
    out(L"tray=0x%lx\n", (unsigned long)(ULONG_PTR)window);
    return 0;
}

static int menu(int seconds)
{
    DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;
    for (;;) {
        HWND popup = FindWindowW(L"#32768", NULL);
        if (popup && IsWindowVisible(popup)) {
            RECT rc;
            GetWindowRect(popup, &rc);
            out(L"menu=%ld,%ld,%ld,%ld\n", rc.left, rc.top, rc.right, rc.bottom);
            return 0;
        }
        if ((LONG)(GetTickCount() - deadline) >= 0) break;
        Sleep(200);
    }
    out(L"error=no pop-up menu\n");
    return 1;
}

/* Any message with any parameters, as any program on the desktop can post it. */
static int post(const wchar_t *target, const wchar_t *msg, const wchar_t *wparam, const wchar_t *lparam)
{
    HWND hwnd = wcsncmp(target, L"0x", 2) == 0 ? (HWND)(ULONG_PTR)wcstoull(target, NULL, 16) : need_top(target);
    if (!hwnd) return 1;
    if (!PostMessageW(hwnd, (UINT)wcstoul(msg, NULL, 0), (WPARAM)wcstoull(wparam, NULL, 0),
                      (LPARAM)wcstoll(lparam, NULL, 0))) {
        out(L"error=PostMessageW failed: %lu\n", GetLastError());
        return 1;
    }
    out(L"posted=0x%lx\n", (unsigned long)(ULONG_PTR)hwnd);
    return 0;
}

static BOOL CALLBACK print_static(HWND child, LPARAM unused)
{
    wchar_t cls[256] = L"", text[2048];
    (void)unused;
    GetClassNameW(child, cls, 256);
    if (_wcsicmp(cls, L"Static") == 0) {
        window_text(child, text, sizeof text / sizeof text[0]);
        if (text[0]) out(L"text=%ls\n", text);
    }
    return TRUE;
}

/* Prints a message box's caption and texts and presses its OK. */
/* Prints a message box and answers it with the button ANSWER (IDOK for a box of one button). */
static void answer(HWND box, int answer)
{
    wchar_t caption[1024];
    window_text(box, caption, sizeof caption / sizeof caption[0]);
    out(L"caption=%ls\n", caption);
    EnumChildWindows(box, print_static, 0);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
}

static void confirm(HWND box) { answer(box, IDOK); }

static int msgbox(int seconds, int reply)
{
    DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;
    HWND box;
    while (!(box = FindWindowW(L"#32770", NULL)) || !IsWindowVisible(box)) {
        if ((LONG)(GetTickCount() - deadline) >= 0) {
            out(L"error=no message box\n");
            return 1;
        }
        Sleep(250);
    }
    answer(box, reply);
    return 0;
}

/* Waits until no window TITLE exists; with confirm_boxes, a message box met on the way (the
 * program's own, at its close) is printed and confirmed. */
static int wait_gone(const wchar_t *title, int seconds, BOOL confirm_boxes)
{
    DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;
    HWND confirmed = NULL;
    while (FindWindowW(NULL, title)) {
        HWND box = confirm_boxes ? FindWindowW(L"#32770", NULL) : NULL;
        if (box && box != confirmed && IsWindowVisible(box)) {
            confirm(box);
            confirmed = box;
        }
        if ((LONG)(GetTickCount() - deadline) >= 0) {
            out(L"error=\"%ls\" still there\n", title);
            return 1;
        }
        Sleep(250);
    }
    out(L"gone=1\n");
    return 0;
}

static int service(const wchar_t *name)
{
    DWORD state = 0;
    SC_HANDLE scm = OpenSCManagerW(NULL, NULL, SC_MANAGER_CONNECT);
    SC_HANDLE svc = scm ? OpenServiceW(scm, name, SERVICE_QUERY_STATUS) : NULL;
    SERVICE_STATUS status;
    if (svc && QueryServiceStatus(svc, &status))
        state = status.dwCurrentState;
    if (svc) CloseServiceHandle(svc);
    if (scm) CloseServiceHandle(scm);
    out(L"service_state=%lu\n", state);
    return 0;
}

static const wchar_t squat_mutex[] = L"Local\\Quenbrook.OneCopy";
static UINT come_forward;
static int asked_forward;

static LRESULT CALLBACK squatter_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (msg == come_forward && come_forward != 0) {
        ++asked_forward;
        return 0x51424B; /* what Quenbrook's window answers */
    }
    if (msg == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

/* Turns the loop until SECONDS have passed or a WM_QUIT came. */
static void run_for(int seconds)
{
    DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return;
            DispatchMessageW(&msg);
        }
        LONG left = (LONG)(deadline - GetTickCount());
        if (left <= 0) return;
        MsgWaitForMultipleObjects(0, NULL, FALSE, (DWORD)left, QS_ALLINPUT);
    }
}

static int squat(int seconds)
{
    /* No security of its own: what an unelevated program makes. */
    HANDLE mutex = CreateMutexW(NULL, FALSE, squat_mutex);
    come_forward = RegisterWindowMessageW(L"Quenbrook.ComeForward");
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = squatter_proc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"TfrmQuenbrook";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"TfrmQuenbrook", L"squatter", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL,
                                wc.hInstance, NULL);
    if (!mutex || !hwnd) { out(L"error=cannot squat: %lu\n", GetLastError()); return 255; }
    out(L"squatting=0x%lx\n", (unsigned long)(ULONG_PTR)hwnd);
    run_for(seconds);
    out(L"asked=%d\n", asked_forward);
    return asked_forward;
}

static int hold(int seconds)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, FALSE};
    SECURITY_DESCRIPTOR sd;
    BYTE admins[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof admins;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, NULL, admins, &size) || !SetSecurityDescriptorOwner(&sd, admins, FALSE)) {
        out(L"error=no owner: %lu\n", GetLastError());
        return 255;
    }
    sa.lpSecurityDescriptor = &sd;
    HANDLE mutex = CreateMutexW(&sa, FALSE, squat_mutex);
    if (!mutex) { out(L"error=cannot hold: %lu\n", GetLastError()); return 255; }
    out(L"holding=1\n");
    run_for(seconds);
    return 0;
}

/* One command, in argv[1] onwards; argv[0] is not looked at. */
static int run_one(int argc, wchar_t **argv)
{
    if (argc == 4 && wcscmp(argv[1], L"wait") == 0) return wait_for(argv[2], _wtoi(argv[3]), TRUE);
    if (argc == 4 && wcscmp(argv[1], L"exists") == 0) return wait_for(argv[2], _wtoi(argv[3]), FALSE);
    if (argc == 4 && wcscmp(argv[1], L"gone") == 0) return wait_gone(argv[2], _wtoi(argv[3]), FALSE);
    if (argc == 3 && wcscmp(argv[1], L"info") == 0) return info(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"combo") == 0) return combo(argv[2]);
    if (argc == 4 && wcscmp(argv[1], L"click") == 0) return click(argv[2], argv[3]);
    if (argc == 5 && wcscmp(argv[1], L"clickping") == 0) return clickping(argv[2], argv[3], _wtoi(argv[4]));
    if (argc == 3 && wcscmp(argv[1], L"msgbox") == 0) return msgbox(_wtoi(argv[2]), IDOK);
    if (argc == 4 && wcscmp(argv[1], L"msgbox") == 0)
        return msgbox(_wtoi(argv[2]), wcscmp(argv[3], L"yes") == 0 ? IDYES : IDNO);
    if (argc == 5 && wcscmp(argv[1], L"point") == 0) return point(argv[2], argv[3], argv[4]);
    if (argc == 4 && wcscmp(argv[1], L"treerow") == 0) return treerow(argv[2], _wtoi(argv[3]));
    if (argc == 3 && wcscmp(argv[1], L"treestate") == 0) return treestate(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"tray") == 0) return tray(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"menu") == 0) return menu(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"service") == 0) return service(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"squat") == 0) return squat(_wtoi(argv[2]));
    if (argc == 3 && wcscmp(argv[1], L"hold") == 0) return hold(_wtoi(argv[2]));
    if (argc == 4 && wcscmp(argv[1], L"ends") == 0) return wait_gone(argv[2], _wtoi(argv[3]), TRUE);
    if (argc == 6 && wcscmp(argv[1], L"post") == 0) return post(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 3 && wcscmp(argv[1], L"close") == 0) {
        HWND hwnd = need_top(argv[2]);
        if (!hwnd) return 1;
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        out(L"closed=0x%lx\n", (unsigned long)(ULONG_PTR)hwnd);
        return 0;
    }
    out(L"usage: winprobe wait|exists|gone TITLE SECONDS | info|combo|close TITLE | click TITLE TEXT"
        L" | clickping TITLE TEXT MILLISECONDS"
        L" | msgbox SECONDS | point TITLE CLASS TEXT | treerow TITLE ROW | post TITLE|0xHWND MSG WPARAM LPARAM"
        L" | service NAME | ends TITLE SECONDS | squat SECONDS | hold SECONDS,"
        L" several joined by +\n");
    return 2;
}

int wmain(int argc, wchar_t **argv)
{
    int first = 1;
    for (int i = 1; i <= argc; ++i) {
        if (i < argc && wcscmp(argv[i], L"+") != 0)
            continue;
        const int rc = run_one(i - first + 1, argv + first - 1);
        if (rc != 0)
            return rc;
        first = i + 1;
    }
    return 0;
}
