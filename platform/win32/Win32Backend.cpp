#include "platform/win32/Win32Backend.h"

#include <windows.h>
#include <commctrl.h>

#include "platform/ComCtrls.h"
#include "platform/ErrorTexts.h"
#include "platform/Exception.h"
#include "platform/win32/Win32ButtonPeer.h"
#include "platform/win32/Win32CheckBoxPeer.h"
#include "platform/win32/Win32ComboBoxPeer.h"
#include "platform/win32/Win32FormPeer.h"
#include "platform/win32/Win32GroupBoxPeer.h"
#include "platform/win32/Win32LabelPeer.h"
#include "platform/win32/Win32MemoPeer.h"
#include "platform/win32/Win32MenuPeer.h"
#include "platform/win32/Win32MessageLoop.h"
#include "platform/win32/Win32RadioButtonPeer.h"
#include "platform/win32/Win32SpeedButtonPeer.h"
#include "platform/win32/Win32TabOrder.h"
#include "platform/win32/Win32TrayPeer.h"
#include "platform/win32/Win32TreePeer.h"

namespace {

template <class Peer, class Control>
Win32ControlPeer* Attach(Control& control, HWND parent, Win32FormPeer& form)
{
    auto peer = std::make_unique<Peer>(control, parent, form.NextControlId(), form.Tooltip());
    Win32ControlPeer* attached = peer.get();
    control.SetPeer(std::unique_ptr<ControlPeer>(static_cast<Win32ControlPeer*>(peer.release())));
    return attached;
}

Win32ControlPeer* AttachPeer(TControl& control, HWND parent, Win32FormPeer& form)
{
    if (auto* tree = dynamic_cast<TTreeView*>(&control))
        return Attach<Win32TreePeer>(*tree, parent, form);
    if (auto* combo = dynamic_cast<TComboBox*>(&control))
        return Attach<Win32ComboBoxPeer>(*combo, parent, form);
    if (auto* memo = dynamic_cast<TMemo*>(&control))
        return Attach<Win32MemoPeer>(*memo, parent, form);
    if (auto* group = dynamic_cast<TGroupBox*>(&control))
        return Attach<Win32GroupBoxPeer>(*group, parent, form);
    if (auto* radio = dynamic_cast<TRadioButton*>(&control))
        return Attach<Win32RadioButtonPeer>(*radio, parent, form);
    if (auto* box = dynamic_cast<TCheckBox*>(&control))
        return Attach<Win32CheckBoxPeer>(*box, parent, form);
    if (auto* button = dynamic_cast<TButton*>(&control))
        return Attach<Win32ButtonPeer>(*button, parent, form);
    if (auto* speed = dynamic_cast<TSpeedButton*>(&control))
        return Attach<Win32SpeedButtonPeer>(*speed, parent, form);
    if (auto* label = dynamic_cast<TLabel*>(&control))
        return Attach<Win32LabelPeer>(*label, parent, form);
    throw ENotSupportedException(WindowNotMadeText(String()));
}

}  // namespace

Win32Backend::Win32Backend()
{
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof(classes);
    classes.dwICC = ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES;
    InitCommonControlsEx(&classes);
}

Win32Backend::~Win32Backend()
{
    Screen.SetPeer(nullptr);
}

void Win32Backend::CreateWindows(TForm& form)
{
    // Every later form belongs to the main one: no taskbar button of its own, always above it.
    TForm* main = Application.MainForm();
    const HWND owner = (main && main != &form) ? reinterpret_cast<HWND>(main->Handle()) : nullptr;
    auto owned = std::make_unique<Win32FormPeer>(form, owner);
    Win32FormPeer& peer = *owned;
    form.SetPeer(std::move(owned));
    CreateControls(form, peer.Hwnd(), peer);
    peer.Sync();
}

void Win32Backend::CreateControls(TWinControl& parent, HWND parentWindow, Win32FormPeer& form)
{
    for (TControl* control : parent.Controls()) {
        Win32ControlPeer* peer = AttachPeer(*control, parentWindow, form);
        if (auto* container = dynamic_cast<TWinControl*>(control); container && !container->Controls().empty())
            CreateControls(*container, peer->Hwnd(), form);
        peer->Sync();
    }
    ArrangeTabOrder(parent);
}

void Win32Backend::RunLoop()
{
    MSG msg{};
    while (!Application.Terminated()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        DispatchQueuedMessage(msg);
    }
}

void Win32Backend::ProcessMessages()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            Application.Terminate();
            return;
        }
        DispatchQueuedMessage(msg);
    }
}

std::unique_ptr<TPopupMenu::Peer> Win32Backend::NewMenuPeer()
{
    return std::make_unique<Win32MenuPeer>();
}

std::unique_ptr<TTrayIcon::Peer> Win32Backend::NewTrayPeer(TTrayIcon& icon)
{
    return std::make_unique<Win32TrayPeer>(icon);
}
