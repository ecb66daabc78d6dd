// Start-up benchmark (b): the main window's standard controls made directly with CreateWindowExW,
// with the same layout, captions and fonts, in a window of the same size: the floor for this
// window's start-up.
#include "BenchWindow.h"

#include <commctrl.h>

namespace {

// One row of the table below. Positions are in the client area of the main window, the direct
// parent of every control.
struct Control {
    const wchar_t* windowClass;
    const wchar_t* text;
    DWORD style;
    int left, top, width, height;
    int font;  // 0 normal, 1 bold, 2 the About link's
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A group box is only a sibling here, not a parent, so its corner is added by hand: the first
// radio button lands at 24 + 65 = 89, 56 + 44 = 100.
constexpr int kGroupLeft = 24, kGroupTop = 56;  // the radio buttons and the tree lie in the group

// Rows are created in this order, which also sets the sibling order of the controls. The combo
// box's height of 200 includes its dropped list, and the "mmo_tmp" edit lacks WS_VISIBLE, so it is
// created but not seen.
const Control kControls[] = {
    {L"STATIC", L"选择微信ID", kChild, 24, 16, 59, 15, 0},
    {L"COMBOBOX", L"", kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 112, 13, 200, 200, 0},
    {L"BUTTON", L"重新获取", kChild | WS_TABSTOP | BS_PUSHBUTTON, 318, 13, 76, 23, 0},
    {L"BUTTON", L"修改在以下年月中接收到的文件", kChild | BS_GROUPBOX, 24, 56, 370, 241, 0},
    {L"BUTTON", L"本月", kChild | WS_TABSTOP | BS_AUTORADIOBUTTON, kGroupLeft + 65, kGroupTop + 44, 56, 17, 0},
    {L"BUTTON", L"今年所有月份", kChild | BS_AUTORADIOBUTTON, kGroupLeft + 65, kGroupTop + 82, 97, 17, 0},
    {L"BUTTON", L"最后一个年月", kChild | BS_AUTORADIOBUTTON, kGroupLeft + 65, kGroupTop + 120, 97, 17, 0},
    {L"BUTTON", L"所有年月", kChild | BS_AUTORADIOBUTTON, kGroupLeft + 65, kGroupTop + 158, 73, 17, 0},
    {L"BUTTON", L"指定年月", kChild | BS_AUTORADIOBUTTON, kGroupLeft + 65, kGroupTop + 196, 73, 17, 0},
    {WC_TREEVIEWW, L"", kChild | WS_BORDER | TVS_CHECKBOXES | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
     kGroupLeft + 168, kGroupTop + 28, 138, 200, 0},
    {L"EDIT", L"mmo_tmp", WS_CHILD | ES_MULTILINE, 213, 248, 78, 21, 0},
    {L"STATIC", L"待修改的文件属性", kChild, 37, 318, 96, 15, 0},
    {L"BUTTON", L"只读", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 153, 318, 50, 17, 0},
    {L"BUTTON", L"存档", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 213, 318, 50, 17, 0},
    {L"BUTTON", L"隐藏", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 273, 318, 50, 17, 0},
    {L"BUTTON", L"系统", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 333, 318, 50, 17, 0},
    {L"BUTTON", L"开机自启动", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 37, 341, 85, 17, 0},
    {L"BUTTON", L"添加指定属性", kChild | WS_TABSTOP | BS_PUSHBUTTON, 37, 379, 104, 25, 1},
    {L"BUTTON", L"删除指定属性", kChild | WS_TABSTOP | BS_PUSHBUTTON, 153, 379, 104, 25, 1},
    {L"BUTTON", L"监视新接收的文件", kChild | WS_TABSTOP | BS_PUSHBUTTON, 269, 379, 125, 25, 1},
    {L"STATIC", L"关于", kChild | SS_NOTIFY, 11, 385, 20, 12, 2},
};

// The minus sign asks for a character height in pixels rather than a cell height with internal
// leading. The caller owns the font and must delete it.
HFONT Font(int height, int weight, bool underline)
{
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    // Has to come before the controls are made: creating a tree view or tooltip fails while its
    // class is unregistered.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&common);
    const HWND window = CreateMainSizedWindow(instance, L"ReferenceWindow", LoadIconW(instance, L"MAINICON"));
    // The order must match Control::font, which indexes this array.
    const HFONT fonts[] = {Font(12, FW_NORMAL, false), Font(12, FW_BOLD, false), Font(10, FW_NORMAL, true)};
    HWND autoRun = nullptr;
    for (const Control& c : kControls) {
        const HWND control = CreateWindowExW(0, c.windowClass, c.text, c.style, c.left, c.top, c.width, c.height,
                                             window, nullptr, instance, nullptr);
        // The control keeps the handle, not a copy, so the fonts must outlive the message loop.
        // FALSE skips a redraw, as the window is still hidden.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[c.font]), FALSE);
        // Only the autorun box's caption starts with this character; a second such caption would
        // take over the hint.
        if (c.text[0] == L'开')
            autoRun = control;
    }
    // The hint of the autorun box.
    const HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                      window, nullptr, instance, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // uId is read as a window handle, and the tooltip subclasses that control to see its mouse
    // messages, so the loop need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(autoRun);
    tool.lpszText = const_cast<wchar_t*>(L"勾选后，下次开机时\r\n将监视当前账号下新接收的文件");
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Shown only after every control exists, so the first paint covers them all.
    ShowWindow(window, show);
    MSG msg;
    // The comparison with 0 also stops on the error result -1, which a plain truth test would take
    // for a message.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    for (const HFONT font : fonts)
        DeleteObject(font);
    return 0;
}
