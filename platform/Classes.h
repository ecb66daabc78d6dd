#pragma once
// Shared vocabulary of the controls: events, colours, fonts, messages, the peer interface.
#include <cstdint>
#include <functional>

#include "platform/Text.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, int X, int Y)>;

// An event handler that calls a method of a form: OnClick = Bind(this, &TfrmX::btn_XClick).
template <class Form, class... Args>
auto Bind(Form* form, void (Form::*handler)(Args...))
{
    return [form, handler](Args... args) { (form->*handler)(args...); };
}

// Colours as the class library writes them: 0x00BBGGRR, or a system colour index with the high byte 0xFF.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowFrame = 0xFF000006;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clInfoText = 0xFF000017;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const TFontStyles& o) const
    {
        return Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && StrikeOut == o.StrikeOut;
    }
};

struct TFont {
    String Name = u"Segoe UI";
    int Height = 12;  // character height in pixels
    TFontStyles Style;
    TColor Color = clWindowText;
};

struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

constexpr std::uint32_t WM_CLOSE_ = 0x0010;
constexpr std::uint32_t WM_QUERYENDSESSION_ = 0x0011;
constexpr std::uint32_t WM_ENDSESSION_ = 0x0016;
constexpr std::uint32_t WM_TIMECHANGE_ = 0x001E;
constexpr std::uint32_t WM_NCLBUTTONDOWN_ = 0x00A1;
constexpr std::uint32_t WM_SYSCOMMAND_ = 0x0112;
constexpr std::uint32_t WM_TIMER_ = 0x0113;
constexpr std::uint32_t WM_POWERBROADCAST_ = 0x0218;
constexpr std::uint32_t WM_USER_ = 0x0400;
constexpr std::uint32_t WM_APP_ = 0x8000;
constexpr std::uintptr_t PBT_APMRESUMESUSPEND_ = 0x7;
constexpr std::uintptr_t PBT_APMRESUMEAUTOMATIC_ = 0x12;
constexpr std::uintptr_t SC_MINIMIZE_ = 0xF020;
constexpr std::uintptr_t HTCAPTION_ = 2;

// What a peer is told has changed; it reads the new state from its control.
enum class Prop {
    Caption, Bounds, Visible, Enabled, Font, Color, Hint, Checked, Items, ItemIndex,
    Nodes, NodeState, NodeSelection, Lines, TabOrder
};

// A control's mirror in a real window system. Without one, a control is pure state.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void Changed(Prop what, int index) = 0;
    // Screen position of the client area's top-left corner, when the window system knows it.
    virtual bool ClientOrigin(int& x, int& y) const
    {
        (void)x;
        (void)y;
        return false;
    }
};
