// The control windows' own subclassing: messages reach the owner in front of the window's own
// procedure, and taking it away never cuts out a subclass that was put in front of it later (the
// tooltip's, for a control with a hint) nor leaves the window calling an owner that is gone.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Win32Subclass.h"
#include "platform/win32/WindowProcedure.h"

namespace {

struct Owner {
    int texts = 0;  // WM_SETTEXT seen
    WNDPROC original = nullptr;
};

LRESULT OwnerProcedure(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* owner = static_cast<Owner*>(self);
    if (message == WM_SETTEXT)
        ++owner->texts;
    return CallWindowProcW(owner->original, window, message, wParam, lParam);
}

LRESULT CALLBACK LaterSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR seen)
{
    if (message == WM_SETTEXT)
        ++*reinterpret_cast<int*>(seen);
    return DefSubclassProc(window, message, wParam, lParam);
}

std::wstring TextOf(HWND window)
{
    wchar_t text[32] = {};
    GetWindowTextW(window, text, 32);
    return text;
}

class SubclassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        own = WindowProcedure(window);
        owner.original = InstallSubclass(window, OwnerProcedure, &owner);
        ASSERT_EQ(owner.original, own);
    }
    void TearDown() override
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }

    HWND window = nullptr;
    WNDPROC own = nullptr;
    Owner owner;
};

}  // namespace

TEST_F(SubclassTest, MessagesPassTheOwnerOnTheirWayToTheWindow)
{
    EXPECT_EQ(SubclassOwner(window), &owner);
    SetWindowTextW(window, L"one");
    EXPECT_EQ(owner.texts, 1);
    EXPECT_EQ(TextOf(window), L"one") << "the window's own procedure still runs";

    RemoveSubclass(window);
    EXPECT_EQ(SubclassOwner(window), nullptr);
    EXPECT_EQ(WindowProcedure(window), own);
    SetWindowTextW(window, L"two");
    EXPECT_EQ(owner.texts, 1);
    EXPECT_EQ(TextOf(window), L"two");
}

TEST_F(SubclassTest, RemovedBehindALaterSubclassTheChainStaysWhole)
{
    int laterSeen = 0;
    ASSERT_TRUE(SetWindowSubclass(window, LaterSubclass, 1, reinterpret_cast<DWORD_PTR>(&laterSeen)));
    RemoveSubclass(window);
    EXPECT_EQ(SubclassOwner(window), nullptr);

    SetWindowTextW(window, L"one");
    EXPECT_EQ(laterSeen, 1) << "the later subclass is still in front";
    EXPECT_EQ(owner.texts, 0) << "the removed owner is called no more";
    EXPECT_EQ(TextOf(window), L"one");

    ASSERT_TRUE(RemoveWindowSubclass(window, LaterSubclass, 1));
    SetWindowTextW(window, L"two");
    EXPECT_EQ(owner.texts, 0);
    EXPECT_EQ(TextOf(window), L"two");
    EXPECT_TRUE(DestroyWindow(window));
}
