/*
 * Puts the platform, the application and the screen into a known state before a test and takes
 * them apart after it. The fixture's constructor installs the services and the backend first and
 * creates the form last, because the form's windows come from that backend. A test then shows the
 * form, finds a control's window through H, and reads its class, text or place straight from
 * Windows. Messages sent to the form pass through its WndProc, which records or answers two
 * private ones and hands the rest on.
 */
#pragma once
// A small form with one control of every kind, created with real windows by the Win32 backend,
// and the Win32 services with message boxes recorded instead of shown.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ComCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "tests/support/memory/MemoryServices.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32ControlPeer.h"
#include "platform/win32/Win32FormPeer.h"
#include "platform/win32/Win32Services.h"

class TBackendTestForm : public TForm {
public:
    // The member initialisers below run before this body, so each control already has its parent.
    // Bounds inside grp_Mode count from the group: tv_Months ends at 120 + 170 = 290 and 15 + 175
    // = 190, within its 300 by 200.
    TBackendTestForm() : TForm(u"frmBackendTest")
    {
        SetCaption(u"后端测试");
        SetClientSize(420, 320);
        BorderIcons.Maximize = false;

        lbl_Name.SetBounds(10, 10, 60, 15);
        lbl_Name.SetCaption(u"名称");
        cbb_Pick.SetBounds(80, 8, 150, 23);
        cbb_Pick.SetTabOrder(0);
        for (const char16_t* item : {u"甲", u"乙", u"丙"})
            cbb_Pick.AddItem(item);
        // Comes after the loop, since index 0 needs the item 甲 to be there.
        cbb_Pick.SetItemIndex(0);
        btn_Go.SetBounds(240, 8, 75, 25);
        btn_Go.SetTabOrder(1);
        btn_Go.SetCaption(u"执行");
        btn_Go.SetDefault(true);
        chk_Flag.SetBounds(10, 40, 80, 17);
        chk_Flag.SetTabOrder(2);
        chk_Flag.SetCaption(u"标志");
        grp_Mode.SetBounds(10, 70, 300, 200);
        grp_Mode.SetTabOrder(3);
        grp_Mode.SetCaption(u"模式");
        rb_First.SetBounds(10, 20, 80, 17);
        // Tab orders start again at 0 inside the group; they rank only siblings.
        rb_First.SetTabOrder(0);
        rb_First.SetCaption(u"第一");
        rb_First.SetChecked(true);
        rb_Second.SetBounds(10, 45, 80, 17);
        rb_Second.SetTabOrder(1);
        rb_Second.SetCaption(u"第二");
        tv_Months.SetBounds(120, 15, 170, 175);
        tv_Months.SetTabOrder(2);
        spd_Watch.SetBounds(320, 280, 90, 25);
        spd_Watch.SetCaption(u"监视");
        spd_Watch.SetHint(u"第一行\r\n第二行", true);
        mmo_Scratch.SetBounds(320, 40, 90, 60);
        mmo_Scratch.SetTabOrder(4);
        mmo_Scratch.SetText(u"mmo_Scratch");
    }

    // Declared in an order unlike the tab order, which the windows must follow anyway.
    TLabel lbl_Name{this, u"lbl_Name"};
    // Must stand above its three children: members are built in declaration order, and each
    // child's constructor is given the group as its parent.
    TGroupBox grp_Mode{this, u"grp_Mode"};
    TRadioButton rb_First{&grp_Mode, u"rb_First"};
    TRadioButton rb_Second{&grp_Mode, u"rb_Second"};
    TTreeView tv_Months{&grp_Mode, u"tv_Months"};
    TButton btn_Go{this, u"btn_Go"};
    TCheckBox chk_Flag{this, u"chk_Flag"};
    TComboBox cbb_Pick{this, u"cbb_Pick"};
    TSpeedButton spd_Watch{this, u"spd_Watch"};
    TMemo mmo_Scratch{this, u"mmo_Scratch"};

    static constexpr std::uint32_t kPrivateMessage = WM_USER_ + 10;
    static constexpr std::uint32_t kAnsweredMessage = WM_USER_ + 11;

    // Copies in order of arrival; nothing here empties the list.
    std::vector<TMessage> privateMessages;
    bool hideOnMinimise = false;

    // The program's own message handlers sit here, as in the real main window.
    void WndProc(TMessage& message) override
    {
        if (message.Msg == kPrivateMessage) {
            privateMessages.push_back(message);
            return;
        }
        if (message.Msg == kAnsweredMessage) {
            message.Result = 42;
            return;
        }
        // Windows uses the low four bits of WParam itself in this message, so they are masked off
        // first: 0xF022 compares as 0xF020.
        if (hideOnMinimise && message.Msg == WM_SYSCOMMAND_ && (message.WParam & 0xFFF0) == SC_MINIMIZE_)
            Hide();
        // Runs after Hide() as well, so hiding does not replace the normal handling of the
        // command.
        TForm::WndProc(message);
    }
};

class BackendTest : public ::testing::Test {
protected:
    Win32Services real;
    RecordingDialogs dialogs;
    Win32Backend backend;
    TBackendTestForm* form = nullptr;

    BackendTest()
    {
        Services services = real.AsServices();
        services.dialogs = &dialogs;
        SetPlatform(services);
        Application.Reset();
        Application.Title = u"Quenbrook";
        Application.SetBackend(&backend);
        Screen.SetPeer(backend.ScreenPeer());
        Screen.SetCursor(crDefault);
        Application.CreateForm(form);
    }

    ~BackendTest() override
    {
        // Cursor and application are reset while the backend is still installed. The globals must
        // then let go of real, dialogs and backend, which are destroyed right after this body.
        Screen.SetCursor(crDefault);
        Application.Reset();
        Application.SetBackend(nullptr);
        Screen.SetPeer(nullptr);
        SetPlatform(Services{});
    }

    // Null when the control has no peer, or one that is not a Win32ControlPeer.
    static HWND H(const TControl& control)
    {
        if (auto* form = dynamic_cast<const TForm*>(&control))
            return reinterpret_cast<HWND>(form->Handle());
        auto* peer = dynamic_cast<Win32ControlPeer*>(control.Peer());
        return peer ? peer->Hwnd() : nullptr;
    }

    // Shown and in front, as the user sees it: some controls answer only then.
    void ShowForm()
    {
        form->Show();
        SetForegroundWindow(H(*form));
        Pump();
    }

    void Pump() { Application.ProcessMessages(); }

    static std::wstring ClassOf(HWND window)
    {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        return name;
    }

    static std::wstring TextOf(HWND window)
    {
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        return text;
    }

    // The window's top-left corner in its parent's client coordinates.
    static POINT PlaceOf(HWND window)
    {
        // A corner at (110, 240) on the screen, with the parent's client area starting at (100,
        // 200), gives (10, 40).
        RECT rect{};
        GetWindowRect(window, &rect);
        POINT corner{rect.left, rect.top};
        MapWindowPoints(nullptr, GetParent(window), &corner, 1);
        return corner;
    }

    // Copies unit by unit, which keeps surrogate pairs whole because wchar_t is 16 bits on
    // Windows.
    static std::string U8(const std::wstring& s) { return ToUtf8(String(s.begin(), s.end())); }
    static std::string U8(const String& s) { return ToUtf8(s); }
};
