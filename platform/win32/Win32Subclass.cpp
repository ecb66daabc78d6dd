#include "platform/win32/Win32Subclass.h"

#include <unordered_map>

namespace {

struct Subclass {
    SubclassProcedure procedure;
    void* owner;  // nullptr once removed
    WNDPROC original;
};

std::unordered_map<HWND, Subclass>& Subclasses()
{
    static std::unordered_map<HWND, Subclass> subclasses;
    return subclasses;
}

LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& subclasses = Subclasses();
    const auto found = subclasses.find(window);
    if (found == subclasses.end())
        return DefWindowProcW(window, message, wParam, lParam);
    // A copy: the procedure may remove the subclass while it runs.
    const Subclass subclass = found->second;
    const LRESULT result = subclass.owner
                               ? subclass.procedure(subclass.owner, window, message, wParam, lParam)
                               : CallWindowProcW(subclass.original, window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        subclasses.erase(window);
    return result;
}

}  // namespace

WNDPROC InstallSubclass(HWND window, SubclassProcedure procedure, void* owner)
{
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (!original)
        return nullptr;
    Subclasses()[window] = Subclass{procedure, owner, original};
    if (!SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Dispatch))) {
        Subclasses().erase(window);
        return nullptr;
    }
    return original;
}

void* SubclassOwner(HWND window)
{
    const auto found = Subclasses().find(window);
    return found == Subclasses().end() ? nullptr : found->second.owner;
}

void RemoveSubclass(HWND window)
{
    const auto found = Subclasses().find(window);
    if (found == Subclasses().end())
        return;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == Dispatch) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.original));
        Subclasses().erase(found);
        return;
    }
    found->second.owner = nullptr;
}
