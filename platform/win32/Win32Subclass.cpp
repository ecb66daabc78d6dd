#include "platform/win32/Win32Subclass.h"

#include <algorithm>
#include <vector>

#include "platform/win32/WindowProcedure.h"

namespace {

struct Subclass {
    HWND window;
    SubclassProcedure procedure;
    void* owner;  // nullptr once removed
    WNDPROC original;
};

// A few dozen windows at most: a list is quick enough to search on every message.
std::vector<Subclass>& Subclasses()
{
    static std::vector<Subclass> subclasses;
    return subclasses;
}

std::vector<Subclass>::iterator Find(HWND window)
{
    auto& subclasses = Subclasses();
    return std::find_if(subclasses.begin(), subclasses.end(),
                        [window](const Subclass& subclass) { return subclass.window == window; });
}

void Forget(HWND window)
{
    const auto found = Find(window);
    if (found != Subclasses().end())
        Subclasses().erase(found);
}

LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = Find(window);
    if (found == Subclasses().end())
        return DefWindowProcW(window, message, wParam, lParam);
    // A copy: the procedure may remove the subclass while it runs.
    const Subclass subclass = *found;
    const LRESULT result = subclass.owner
                               ? subclass.procedure(subclass.owner, window, message, wParam, lParam)
                               : CallWindowProcW(subclass.original, window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        Forget(window);
    return result;
}

}  // namespace

WNDPROC InstallSubclass(HWND window, SubclassProcedure procedure, void* owner)
{
    const WNDPROC original = WindowProcedure(window);
    if (!original)
        return nullptr;
    Subclasses().push_back(Subclass{window, procedure, owner, original});
    if (!SetWindowProcedure(window, Dispatch)) {
        Forget(window);
        return nullptr;
    }
    return original;
}

void* SubclassOwner(HWND window)
{
    const auto found = Find(window);
    return found == Subclasses().end() ? nullptr : found->owner;
}

void RemoveSubclass(HWND window)
{
    const auto found = Find(window);
    if (found == Subclasses().end())
        return;
    if (WindowProcedure(window) == Dispatch) {
        SetWindowProcedure(window, found->original);
        Subclasses().erase(found);
        return;
    }
    found->owner = nullptr;
}
