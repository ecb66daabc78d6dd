#include "ui/AutoRunAdapter.h"

#include "common/uCommon.h"
#include "platform/Services.h"
#include "settings/AutoRun.h"
#include "ui/fQuenbrook.h"

void HandleAutoRunArgument()
{
    const auto account = AutoRunAccount(Platform().process->Arguments());
    if (!account)
        return;
    TfrmQuenbrook& form = *frmQuenbrook;
    const auto& items = form.cbb_WxIDList.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!SameText(items[i], *account))
            continue;
        form.cbb_WxIDList.SetItemIndex(static_cast<int>(i));
        form.chk_AutoRun.SetChecked(true);
        // At logon this month's folder may not be there yet: the watch waits for it. A watch that
        // cannot be made is reported and the program still goes to the tray.
        Application.Guard([&] { form.StartMonitor(true); });
        Platform().windows->PostMsg(form.Handle(), WM_SYSCOMMAND_, SC_MINIMIZE_, 0);
        return;
    }
}

void ApplyAutoRunOnClose()
{
    const TfrmQuenbrook& form = *frmQuenbrook;
    const String account = form.cbb_WxIDList.Text();
    SetAutoRun(account, form.chk_AutoRun.Checked() && !account.empty());
}
