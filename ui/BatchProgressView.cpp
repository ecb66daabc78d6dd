/*
 * Shows a running batch in a window's caption and taskbar button while the window is disabled.
 * Begin saves the caption, enabled state and focus, Update draws from a snapshot once the quiet
 * time has passed, and End puts the saved state back. Update and End do nothing unless Begin has
 * run.
 */
#include "ui/BatchProgressView.h"

#include <algorithm>

#include "platform/Services.h"
#include "platform/win32/Win32WindowText.h"
#include "ui/ControlTable.h"

namespace {

// 3120 as "3,120".
String Grouped(std::uint64_t value)
{
    const String digits = UIntToStr(value);
    String grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: in 3120 that is before the
        // 1.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

void BatchProgressView::Begin(HWND window)
{
    window_ = window;
    started_ = Platform().clock->Milliseconds();
    caption_ = ReadWindowText(window);
    enabled_ = IsWindowEnabled(window) != FALSE;
    // Disabling the window takes the focus from its control: it goes back there after the batch.
    focus_ = GetFocus();
    // Only focus on a control inside this window is kept for End to restore.
    if (focus_ && !IsChild(window, focus_))
        focus_ = nullptr;
    begun_ = true;
    EnableWindow(window, FALSE);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void BatchProgressView::Update(const BatchSnapshot& progress)
{
    if (!begun_)
        return;
    if (!shown_ && Platform().clock->Milliseconds() - started_ < kQuietMilliseconds)
        return;
    shown_ = true;
    const HWND window = window_;
    // The index counts from 0 and the display from 1, capped at the folder count.
    const std::size_t shownFolder = progress.folder < progress.folders ? progress.folder + 1 : progress.folders;
    SetControlText(window, caption_ + u" — 正在处理第 " + Grouped(shownFolder) + u" / " + Grouped(progress.folders) +
                               u" 个文件夹，已处理 " + Grouped(progress.filesDone) + u" 个文件");
    // Folder index 2 with 30 of 120 files handled gives 2000 + 250 steps; with four folders the
    // total is 4000.
    std::uint64_t done = static_cast<std::uint64_t>(progress.folder) * kStepsPerFolder;
    // The other writer's files count toward the folder shown, up to its whole share.
    if (progress.folderFiles > 0)
        done += static_cast<std::uint64_t>(std::min(progress.folderDone, progress.folderFiles)) * kStepsPerFolder /
                progress.folderFiles;
    const std::uint64_t total = static_cast<std::uint64_t>(progress.folders) * kStepsPerFolder;
    Platform().busy->ShowProgress(reinterpret_cast<WindowHandle>(window), done, total);
}

void BatchProgressView::End()
{
    // The destructor calls End too, so a second call must change nothing.
    if (!begun_)
        return;
    begun_ = false;
    const HWND window = window_;
    if (shown_) {
        shown_ = false;
        Platform().busy->ShowProgress(reinterpret_cast<WindowHandle>(window), 0, 0);
        SetControlText(window, caption_);
    }
    // This comes before SetFocus, since a disabled window cannot take the focus.
    EnableWindow(window, enabled_);
    if (GetActiveWindow() == window && !GetFocus() && focus_ && IsWindow(focus_))
        SetFocus(focus_);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}
