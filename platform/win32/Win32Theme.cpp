#include "platform/win32/Win32Theme.h"

#include <uxtheme.h>
#include <vsstyle.h>

#include "platform/win32/SystemLibrary.h"

namespace {

class UxTheme {
public:
    using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    using OpenThemeDataFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using CloseThemeDataFn = HRESULT(WINAPI*)(HTHEME);
    using DrawThemeBackgroundFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, LPCRECT);

    static const UxTheme& Get()
    {
        static const UxTheme library;
        return library;
    }

    UxTheme(const UxTheme&) = delete;
    UxTheme& operator=(const UxTheme&) = delete;

    SetWindowThemeFn setWindowTheme = nullptr;
    OpenThemeDataFn openThemeData = nullptr;
    CloseThemeDataFn closeThemeData = nullptr;
    DrawThemeBackgroundFn drawThemeBackground = nullptr;

private:
    UxTheme() : module_(LoadSystemLibrary(L"uxtheme.dll"))
    {
        setWindowTheme = ProcAddress<SetWindowThemeFn>(module_.Get(), "SetWindowTheme");
        openThemeData = ProcAddress<OpenThemeDataFn>(module_.Get(), "OpenThemeData");
        closeThemeData = ProcAddress<CloseThemeDataFn>(module_.Get(), "CloseThemeData");
        drawThemeBackground = ProcAddress<DrawThemeBackgroundFn>(module_.Get(), "DrawThemeBackground");
    }

    UniqueModule module_;
};

}  // namespace

void LoadThemeLibrary()
{
    UxTheme::Get();
}

namespace {

// Theme data goes back through the library it came from, which only a theme that was opened implies.
struct ThemeTraits {
    static HTHEME Invalid() { return nullptr; }
    static void Close(HTHEME theme) { UxTheme::Get().closeThemeData(theme); }
};
using ThemeHandle = UniqueHandleOf<HTHEME, ThemeTraits>;

int ThemedState(TNodeCheckState state)
{
    switch (state) {
    case ncsChecked: return CBS_CHECKEDNORMAL;
    case ncsPartial: return CBS_MIXEDNORMAL;
    case ncsDimmed: return CBS_CHECKEDDISABLED;  // the greyed look
    case ncsExclusion: return CBS_EXCLUDEDNORMAL;
    default: return CBS_UNCHECKEDNORMAL;
    }
}

UINT ClassicState(TNodeCheckState state)
{
    switch (state) {
    case ncsChecked: return DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT;
    // The classic greyed box with a grey mark: the look of a dimmed (or partial) check box.
    case ncsPartial:
    case ncsDimmed: return DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
    default: return DFCS_BUTTONCHECK | DFCS_FLAT;
    }
}

}  // namespace

void DisableVisualStyle(HWND window)
{
    const UxTheme& ux = UxTheme::Get();
    if (ux.setWindowTheme)
        ux.setWindowTheme(window, L"", L"");
}

void DrawCheckBoxLook(HWND window, HDC dc, const RECT& box, TNodeCheckState state)
{
    const UxTheme& ux = UxTheme::Get();
    if (ux.openThemeData && ux.drawThemeBackground && ux.closeThemeData) {
        const ThemeHandle theme(ux.openThemeData(window, L"BUTTON"));
        if (theme && SUCCEEDED(ux.drawThemeBackground(theme.Get(), dc, BP_CHECKBOX, ThemedState(state), &box, nullptr)))
            return;
    }
    RECT classic = box;
    DrawFrameControl(dc, &classic, DFC_BUTTON, ClassicState(state));
}
