#include "platform/Controls.h"

#include "platform/Forms.h"

TControl::TControl(TWinControl* parent, String name) : name_(std::move(name)), parent_(parent)
{
    if (parent_) {
        parent_->AddChild(this);
        font_ = parent_->Font();
    }
}

TForm* TControl::OwnerForm()
{
    TControl* at = this;
    while (at->parent_)
        at = at->parent_;
    return dynamic_cast<TForm*>(at);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Notify(Prop::Bounds);
}

void TControl::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    Notify(Prop::Visible);
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Notify(Prop::Enabled);
}

void TControl::SetCaption(const String& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    Notify(Prop::Caption);
}

void TControl::SetFont(const TFont& font)
{
    parentFont_ = false;
    InheritFont(font);
}

void TControl::SetFontStyle(const TFontStyles& style)
{
    TFont font = font_;
    font.Style = style;
    SetFont(font);
}

void TControl::SetFontColor(TColor color)
{
    TFont font = font_;
    font.Color = color;
    SetFont(font);
}

void TControl::InheritFont(const TFont& font)
{
    font_ = font;
    Notify(Prop::Font);
    if (auto* container = dynamic_cast<TWinControl*>(this))
        container->PassFontToChildren();
}

void TWinControl::PassFontToChildren()
{
    for (TControl* child : children_)
        if (child->parentFont_)
            child->InheritFont(Font());
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    Notify(Prop::Color);
}

void TControl::SetHint(const String& hint, bool show)
{
    hint_ = hint;
    showHint_ = show;
    Notify(Prop::Hint);
}

void TControl::SetTabOrder(int order)
{
    tabOrder_ = order;
    Notify(Prop::TabOrder);
}

// Without a window system a form's client area starts at a fixed place on a virtual screen.
static constexpr int kNativeFormLeft = 100;
static constexpr int kNativeFormTop = 100;

Point TControl::ClientToScreen(Point p) const
{
    int x = 0, y = 0;
    if (peer_ && peer_->ClientOrigin(x, y))
        return Point{p.x + x, p.y + y};
    if (!parent_)
        return Point{p.x + kNativeFormLeft, p.y + kNativeFormTop};
    return parent_->ClientToScreen(Point{p.x + left_, p.y + top_});
}

Point TControl::ScreenToClient(Point p) const
{
    const Point origin = ClientToScreen(Point{0, 0});
    return Point{p.x - origin.x, p.y - origin.y};
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::MouseDown(TMouseButton button, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, x, y);
}

void TControl::SetPeer(std::unique_ptr<ControlPeer> peer)
{
    peer_ = std::move(peer);
}
