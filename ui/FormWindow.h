#pragma once
// The making and the end of a form's window, alike for the main window and the About box. While
// the form lives, its global names it. Its window, of the form's own class, is made for it
// (ObjectWindowProc) and destroyed with its controls when this member goes: after the form's
// destructor has run, or as soon as its constructor throws. So the form declares it after the
// members its controls use (fonts, the tree) and before those whose windows its window owns.
#include <windows.h>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/Win32WindowClass.h"
#include "ui/ControlBehaviour.h"

template <class Form>
class FormWindow {
public:
    FormWindow(Form*& global, Form* form) : global_(global), form_(form) { global_ = form; }
    ~FormWindow()
    {
        // No message reaches a form whose destructor has run.
        if (const HWND window = form_->Handle()) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
        if (global_ == form_)
            global_ = nullptr;
    }
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // Throws when the class or the window cannot be made.
    void Make(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle, SIZE outer, HWND owner) const
    {
        if (!RegisterWindowClass(className, ObjectWindowProc<Form>, DialogLikeClass()) ||
            !CreateWindowExW(exStyle, className, caption, style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, owner,
                             nullptr, GetModuleHandleW(nullptr), form_))
            throw Exception(WindowNotMadeText(LastErrorMessage()));
    }

private:
    Form*& global_;
    Form* const form_;
};
