// The main window's side of the batch: the attribute boxes and the month mode, read when the
// button is pressed, handed to attrs/ as plain values.
#include "attrs/AttributeWord.h"
#include "attrs/ChangeFilesAttrs.h"
#include "ui/BatchProgressView.h"
#include "ui/ErrorReport.h"
#include "ui/fQuenbrook.h"

std::uint32_t TfrmQuenbrook::CheckedAttributeMask() const
{
    std::uint32_t mask = 0;
    for (const ChoiceBox& box : kChoiceBoxes)
        if (IsChecked(Item(box.id)))
            mask |= box.attributeBit;
    return mask;
}

MonthMode TfrmQuenbrook::CheckedMonthMode() const
{
    for (const MonthModeButton& button : kMonthModeButtons)
        if (IsChecked(Item(button.id)))
            return button.mode;
    return MonthMode::CurMonth;
}

void TfrmQuenbrook::btn_AddAttributesClick()
{
    StartBatch(false);
}

void TfrmQuenbrook::btn_DelAttributesClick()
{
    StartBatch(true);
}

// Sets or clears the checked attribute bits of every file directly in the month folders of the
// checked mode, then reports the counts. The files are worked on by the batch's own thread; the
// window takes no input until it has ended (BatchDone).
void TfrmQuenbrook::StartBatch(bool Clear)
{
    // 1. Guard.
    const std::uint32_t mask = CheckedAttributeMask();
    if (mask == 0) {
        ShowMessageBox(u"必须勾选待修改的文件属性", u"未指定文件属性", MB_ICONERROR);
        return;
    }

    // 2. Folder list.
    std::vector<String> folders = MonthFolders(CheckedMonthMode());

    // The watch leaves the read-only the user adds: it hears of the batch before it begins.
    if (FWatch && !Clear && (mask & FILE_ATTRIBUTE_READONLY_BIT))
        FWatch->UsersBatchBegins(folders, Platform().clock->FileTimeNow());

    // 3, 4, 5. Folders, their files, each file's word.
    batchView_.Begin(hwnd_);
    try {
        batch_ = std::make_unique<BatchRun>(hwnd_, std::move(folders), mask, Clear);
        batch_->Start();
    } catch (...) {
        batch_.reset();
        batchView_.End();
        throw;
    }
}

// 6. Summary, once the batch's thread has ended. A close asked for meanwhile comes after it.
void TfrmQuenbrook::BatchDone()
{
    if (!batch_ || !batch_->Finished())
        return;
    const std::unique_ptr<BatchRun> batch = std::move(batch_);
    batchView_.Update(batch->Snapshot());  // the whole way, on a batch that was shown
    batchView_.End();
    const BatchCounts counts = batch->Result();
    if (batch->Error())
        ShowErrorReport(*batch->Error());
    else
        ShowMessageBox(BatchSummaryText(counts), u"处理完毕", counts.refused.count == 0 ? MB_ICONINFORMATION : MB_ICONWARNING);
    if (closeAsked_)
        Close();
}

void TfrmQuenbrook::BatchProgressed()
{
    if (batch_)
        batchView_.Update(batch_->Snapshot());
}
