#pragma once
// TComboBox as a drop-down list: the user picks an entry, never types one.
#include "platform/StdCtrls.h"
#include "platform/win32/Win32ControlPeer.h"

class Win32ComboBoxPeer : public Win32ControlPeer {
public:
    Win32ComboBoxPeer(TComboBox& combo, HWND parent, int id, Win32Tooltip& tooltip);
    void Sync() override;
    void Changed(Prop what, int index) override;
    void OnCommand(WORD code) override;

protected:
    void ApplyCaption() override {}  // a drop-down list shows its selected entry, not a caption
    void ApplyBounds() override;
    void ApplyFont() override;

private:
    void FillItems();
    void SelectItem();
    void FitSelectionHeight();

    TComboBox& combo_;
};
