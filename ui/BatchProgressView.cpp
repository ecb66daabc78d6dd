#include "platform/win32/Win32WindowText.h"
#include "ui/BatchProgressView.h"

#include "platform/Services.h"
#include "ui/ControlTable.h"
#include "ui/fQuenbrook.h"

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
    const HWND window = form_.Handle();
    caption_ = ReadWindowText(window);
    enabled_ = IsWindowEnabled(window) != FALSE;
    // Disabling the window takes the focus from its control: it goes back there after the batch.
    focus_ = GetFocus();
    if (focus_ && !IsChild(window, focus_))
        focus_ = nullptr;
    shown_ = true;
    form_.SetBusy(true);
    EnableWindow(window, FALSE);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void BatchProgressView::Update()
{
    const std::size_t shownFolder = folder_ < folders_ ? folder_ + 1 : folders_;
    SetControlText(form_.Handle(), caption_ + u" — 正在处理第 " + Grouped(shownFolder) + u" / " +
                                       Grouped(folders_) + u" 个文件夹，已处理 " + Grouped(filesDone_) + u" 个文件");
    std::uint64_t done = static_cast<std::uint64_t>(folder_) * kStepsPerFolder;
    if (folderFiles_ > 0)
        done += static_cast<std::uint64_t>(folderDone_) * kStepsPerFolder / folderFiles_;
    const std::uint64_t total = static_cast<std::uint64_t>(folders_) * kStepsPerFolder;
    Platform().busy->ShowProgress(reinterpret_cast<WindowHandle>(form_.Handle()), done, total);
}

void BatchProgressView::Restore()
{
    if (!shown_)
        return;
    shown_ = false;
    const HWND window = form_.Handle();
    Platform().busy->ShowProgress(reinterpret_cast<WindowHandle>(window), 0, 0);
    SetControlText(window, caption_);
    form_.SetBusy(false);
    EnableWindow(window, enabled_);
    if (GetActiveWindow() == window && !GetFocus() && focus_ && IsWindow(focus_))
        SetFocus(focus_);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}
