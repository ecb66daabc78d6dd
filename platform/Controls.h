#pragma once
#include <memory>
#include <vector>

#include "platform/Classes.h"
#include "platform/Services.h"

class TWinControl;
class TPopupMenu;
class TForm;

class TControl : public TObject {
public:
    TControl(TWinControl* parent, String name);

    const String& Name() const { return name_; }
    TWinControl* Parent() const { return parent_; }
    TForm* OwnerForm();

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    const String& Caption() const { return caption_; }
    void SetCaption(const String& caption);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    void SetFontStyle(const TFontStyles& style);
    void SetFontColor(TColor color);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const String& Hint() const { return hint_; }
    bool ShowHint() const { return showHint_; }
    void SetHint(const String& hint, bool show);
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

    // Client coordinates of this control to screen coordinates and back.
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;

    // What the user does, and what code does "exactly as the user would".
    virtual void Click();
    void MouseEnter();
    void MouseLeave();
    void MouseDown(TMouseButton button, int x, int y);

    void SetPeer(std::unique_ptr<ControlPeer> peer);
    ControlPeer* Peer() const { return peer_.get(); }

protected:
    friend class TWinControl;
    // A control without a font of its own takes its parent's, also when that changes later.
    void InheritFont(const TFont& font);

    void Notify(Prop what, int index = -1)
    {
        if (peer_)
            peer_->Changed(what, index);
    }

private:
    String name_;
    TWinControl* parent_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    String caption_;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clBtnFace;
    String hint_;
    bool showHint_ = false;
    int tabOrder_ = -1;
    TPopupMenu* popupMenu_ = nullptr;
    std::unique_ptr<ControlPeer> peer_;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    // In the order the children were added, not their order on screen.
    const std::vector<TControl*>& Controls() const { return children_; }
    void AddChild(TControl* child) { children_.push_back(child); }
    void PassFontToChildren();

private:
    std::vector<TControl*> children_;
};
