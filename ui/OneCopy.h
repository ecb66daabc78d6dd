#pragma once
// One copy of the program per user session, which no other program can fake. The first start
// holds a mutex that only an elevated program can make or open: inside a private namespace whose
// boundary is the Administrators group, where the system gives one. Where it does not (Wine), the
// mutex keeps its name in the session's namespace, made with Administrators as its owner, and a
// mutex found there is another copy's only when Administrators own it: an unelevated program
// cannot give that owner to what it makes.
//
// A later start asks the first copy's main window to come forward (out of the notification area
// when it is there) and ends. Only a window whose process is an elevated copy of this program is
// asked; where none answers within a few seconds, the start goes on as the first.
#include <windows.h>

#include "platform/win32/Handles.h"

// The main window's class: a later start finds the first copy's window by it.
constexpr wchar_t kMainWindowClass[] = L"TfrmQuenbrook";

struct PrivateNamespaceTraits {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h);
};
using UniquePrivateNamespace = UniqueHandleOf<HANDLE, PrivateNamespaceTraits>;

class OneCopy {
public:
    OneCopy();
    // Whether this start is the session's first copy: no other copy holds the mutex. A mutex that
    // cannot be had at all lets the start run: one copy too many is better than none.
    bool First() const { return !heldByAnother_; }
    // Whether the mutex's name is held by a program that is no copy of this one.
    bool Squatted() const { return squatted_; }

private:
    bool TakeInPrivateNamespace();
    void TakeByName();

    UniquePrivateNamespace namespace_;
    UniqueKernelHandle mutex_;
    bool heldByAnother_ = false;
    bool squatted_ = false;
};

// The message by which a later start asks the first copy's main window to come forward; with
// wParam kJustAnswer, it only answers.
UINT ComeForwardMessage();
constexpr WPARAM kJustAnswer = 1;
// What the first copy's window answers, which no window that merely lets the message pass gives.
constexpr LRESULT kComeForwardAnswer = 0x51424B;

// The main window of an elevated copy of this program in this session, asked to come forward (or,
// with comeForward false, only whether it lives), waiting up to PATIENCE milliseconds for a copy
// whose window is still being made or is busy. True when one answered.
bool AskFirstCopyForward(bool comeForward, DWORD patience);
// Whether WINDOW belongs to a process that is an elevated copy of this program: a process
// elevated, running an image of this program's file name.
bool IsElevatedCopyWindow(HWND window);
