/*
 * Keeps the state of the standard controls. The setters store the new value before they call
 * Notify, and the check box and radio button stay silent when nothing changes.
 */
#include "platform/StdCtrls.h"

#include "platform/Forms.h"

void TButton::Click()
{
    TControl::Click();
    if (modalResult_ != 0)
        if (TForm* form = OwnerForm())
            form->SetModalResult(modalResult_);
}

void TCheckBox::SetChecked(bool checked)
{
    if (checked_ == checked)
        return;
    checked_ = checked;
    Notify(Prop::Checked);
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked_ == checked)
        return;
    checked_ = checked;
    // A sibling is passed false, so it skips both this block and the click below, and the
    // recursion ends one level down.
    if (checked && Parent()) {
        for (TControl* sibling : Parent()->Controls())
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    }
    Notify(Prop::Checked);
    // The qualified call avoids the override, which would only lead back here.
    if (checked)
        TControl::Click();
}

void TRadioButton::Click()
{
    SetChecked(true);
}

void TComboBox::ClearItems()
{
    items_.clear();
    itemIndex_ = -1;
    Notify(Prop::Items);
}

void TComboBox::AddItem(const String& item)
{
    items_.push_back(item);
    Notify(Prop::Items);
}

void TComboBox::SetItemIndex(int index)
{
    // With three items, 2 is kept, while 3 and -5 become -1, for which Text() gives an empty
    // string.
    itemIndex_ = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
    Notify(Prop::ItemIndex);
}

String TComboBox::Text() const
{
    return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : String();
}

void TComboBox::UserSelect(int index)
{
    SetItemIndex(index);
    if (OnChange)
        OnChange(this);
}

void TMemo::SetText(const String& text)
{
    text_ = text;
    Notify(Prop::Lines);
}
