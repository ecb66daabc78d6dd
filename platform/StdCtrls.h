#pragma once
#include "platform/Controls.h"

class TLabel : public TControl {
public:
    using TControl::TControl;
};

class TGroupBox : public TWinControl {
public:
    using TWinControl::TWinControl;
};

class TButton : public TWinControl {
public:
    using TWinControl::TWinControl;
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int value) { modalResult_ = value; }
    void Click() override;

private:
    bool default_ = false;
    int modalResult_ = 0;
};

// A button with room for a glyph; the program shows none.
class TBitBtn : public TButton {
public:
    using TButton::TButton;
};

// Flat tool button: never takes the focus, no tab stop.
class TSpeedButton : public TControl {
public:
    using TControl::TControl;
};

class TCheckBox : public TWinControl {
public:
    using TWinControl::TWinControl;
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

private:
    bool checked_ = false;
};

// Checking one from code unchecks its siblings and fires its OnClick, as a click by the user
// would; checking the one already checked does nothing.
class TRadioButton : public TWinControl {
public:
    using TWinControl::TWinControl;
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    void Click() override;  // the user's click: checks it

private:
    bool checked_ = false;
};

class TComboBox : public TWinControl {
public:
    using TWinControl::TWinControl;
    const std::vector<String>& Items() const { return items_; }
    void ClearItems();
    void AddItem(const String& item);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);  // fires no OnChange
    String Text() const;
    TNotifyEvent OnChange;
    void UserSelect(int index);  // the user picks an entry: OnChange fires

private:
    std::vector<String> items_;
    int itemIndex_ = -1;
};

class TMemo : public TWinControl {
public:
    using TWinControl::TWinControl;
    const String& Text() const { return text_; }
    void SetText(const String& text);
    void Clear() { SetText(String()); }

private:
    String text_;
};
