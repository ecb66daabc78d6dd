#include "ui/BatchProgressView.h"

#include "platform/Services.h"

namespace {

// 3120 as "3,120".
String Grouped(std::uint64_t value)
{
    const String digits = UIntToStr(value);
    String grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

void BatchProgressView::Begin(std::size_t folders)
{
    folders_ = folders;
    started_ = Platform().clock->Milliseconds();
}

void BatchProgressView::Folder(std::size_t index, std::size_t files)
{
    folder_ = index;
    folderFiles_ = files;
    folderDone_ = 0;
    Turn();
}

void BatchProgressView::File()
{
    ++folderDone_;
    ++filesDone_;
    Turn();
}

void BatchProgressView::End()
{
    if (shown_) {
        folder_ = folders_;
        folderFiles_ = folderDone_ = 0;
        Update();
    }
    Restore();
}

void BatchProgressView::Turn()
{
    const std::uint64_t now = Platform().clock->Milliseconds();
    if (!shown_) {
        if (now - started_ < kQuietMilliseconds)
            return;
        Show();
    } else if (now - lastTurn_ < kTurnMilliseconds) {
        return;
    }
    lastTurn_ = now;
    Update();
    Platform().busy->KeepAlive();
}

void BatchProgressView::Show()
{
    caption_ = form_.Caption();
    cursor_ = Screen.Cursor();
    enabled_ = form_.Enabled();
    shown_ = true;
    form_.SetBusy(true);
    form_.SetEnabled(false);
    Screen.SetCursor(crHourGlass);
}

void BatchProgressView::Update()
{
    const std::size_t shownFolder = folder_ < folders_ ? folder_ + 1 : folders_;
    form_.SetCaption(caption_ + u" — 正在处理第 " + Grouped(shownFolder) + u" / " + Grouped(folders_) +
                     u" 个文件夹，已处理 " + Grouped(filesDone_) + u" 个文件");
    std::uint64_t done = static_cast<std::uint64_t>(folder_) * kStepsPerFolder;
    if (folderFiles_ > 0)
        done += static_cast<std::uint64_t>(folderDone_) * kStepsPerFolder / folderFiles_;
    Platform().busy->ShowProgress(form_.Handle(), done, static_cast<std::uint64_t>(folders_) * kStepsPerFolder);
}

void BatchProgressView::Restore()
{
    if (!shown_)
        return;
    shown_ = false;
    Platform().busy->ShowProgress(form_.Handle(), 0, 0);
    form_.SetCaption(caption_);
    Screen.SetCursor(cursor_);
    form_.SetEnabled(enabled_);
    form_.SetBusy(false);
}
