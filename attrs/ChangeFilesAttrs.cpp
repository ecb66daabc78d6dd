#include "attrs/ChangeFilesAttrs.h"

#include <atomic>
#include <exception>
#include <memory>

#include "attrs/AttributeWord.h"
#include "platform/Services.h"

namespace {

// What the held folder lists as files: no folder, no link as far as the listing shows one.
std::vector<DirEntry> ListedFiles(HeldFolder& folder)
{
    std::vector<DirEntry> files;
    for (DirEntry& entry : folder.Entries())
        if (!entry.IsDotEntry() && !entry.IsDirectory() && !entry.IsLink())
            files.push_back(std::move(entry));
    return files;
}

// One file's turn. The listing's word is the read: a file that holds what is asked already is not
// opened. Otherwise the word written is made from the one its own handle reads, never from the
// listing's, so a change another program made since is kept.
void ChangeFile(HeldFolder& folder, const String& folderPath, const DirEntry& file, const WordChange& change,
                BatchCounts& counts)
{
    if (change(file.attributes) == file.attributes) {
        ++counts.files;
        return;
    }
    const EntryWriteResult written = folder.WriteEntry(file.name, change);
    switch (written.outcome) {
    case EntryWrite::Done:
        ++counts.files;
        break;
    case EntryWrite::Gone:
        ++counts.gone;
        break;
    case EntryWrite::Link:  // no file of the store
        break;
    case EntryWrite::Refused:
        counts.refused.Add(folderPath + u"\\" + file.name, written.reason);
        break;
    }
}

// The watcher of the progress is told by one writer at a time: it was written for one thread. Its
// calls are short (counts and now and then a posted message), so the other writer spins.
class SharedProgress : public BatchProgress {
public:
    explicit SharedProgress(BatchProgress& watcher) : watcher_(watcher) {}
    void Begin(std::size_t folders) override { Locked([&] { watcher_.Begin(folders); }); }
    void Folder(std::size_t index, std::size_t files) override { Locked([&] { watcher_.Folder(index, files); }); }
    void File() override { Locked([&] { watcher_.File(); }); }
    void End() override { Locked([&] { watcher_.End(); }); }

private:
    template <class Call>
    void Locked(Call call)
    {
        while (busy_.test_and_set(std::memory_order_acquire)) {
        }
        call();
        busy_.clear(std::memory_order_release);
    }

    BatchProgress& watcher_;
    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
};

// The folders of a batch, each taken whole by whichever writer is free next. Each folder's counts
// are kept in its place of the list and summed in that order at the end, so the summary (its
// first refused names above all) is the same whichever writer took which folder.
class FolderWriters {
public:
    FolderWriters(const std::vector<String>& folders, WordChange change, BatchProgress& progress)
        : folders_(folders), change_(std::move(change)), progress_(progress), done_(folders.size())
    {
    }

    // A second writer on a thread of its own, woken at once; none where no thread can be made.
    std::unique_ptr<Worker> StartSecond()
    {
        WorkerService* const workers = Platform().workers;
        if (!workers)
            return nullptr;
        std::unique_ptr<Worker> second;
        try {
            second = workers->Start([this] { Write(); });
        } catch (const std::exception&) {
            return nullptr;  // the one writer does it all
        }
        second->Wake();
        return second;
    }

    // Takes the next folder until none is left, or until a writer has failed.
    void Write()
    {
        while (!failed_.load(std::memory_order_relaxed)) {
            const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
            if (index >= folders_.size())
                return;
            try {
                WriteFolder(index);
            } catch (...) {
                done_[index].error = std::current_exception();
                failed_.store(true, std::memory_order_relaxed);
            }
        }
    }

    // The error of the first folder in the list that ended in one, as one writer would have met it.
    void RethrowFirstError() const
    {
        for (const Done& done : done_)
            if (done.error)
                std::rethrow_exception(done.error);
    }

    BatchCounts Sum() const
    {
        BatchCounts sum;
        for (const Done& done : done_) {
            sum.folders += done.counts.folders;
            sum.files += done.counts.files;
            sum.gone += done.counts.gone;
            sum.refused.Merge(done.counts.refused);
        }
        return sum;
    }

private:
    struct Done {
        BatchCounts counts;
        std::exception_ptr error;
    };

    void WriteFolder(std::size_t index)
    {
        const String folder = TrimPathChars(folders_[index], u" \\");
        const std::unique_ptr<HeldFolder> held = folder.empty() ? nullptr : Platform().fs->HoldFolder(folder);
        if (!held)
            return;
        BatchCounts& counts = done_[index].counts;
        ++counts.folders;
        const std::vector<DirEntry> files = ListedFiles(*held);
        progress_.Folder(index, files.size());
        for (const DirEntry& file : files) {
            ChangeFile(*held, folder, file, change_, counts);
            progress_.File();
        }
    }

    const std::vector<String>& folders_;
    const WordChange change_;
    BatchProgress& progress_;
    std::vector<Done> done_;  // each written by the one writer that took its folder
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
};

}  // namespace

void Refusals::Add(const String& path, const String& why)
{
    if (count == 0)
        reason = why;
    ++count;
    if (first.size() < kNamed)
        first.push_back(path);
}

String Refusals::NamesText(const String& lineBreak) const
{
    String text;
    for (const String& path : first)
        text += lineBreak + LastPathComponent(path);
    if (count > static_cast<std::int32_t>(first.size()))
        text += lineBreak + u"……";
    if (!reason.empty())
        text += lineBreak + u"原因：" + reason;
    return text;
}

void Refusals::Merge(const Refusals& later)
{
    if (count == 0)
        reason = later.reason;
    count += later.count;
    for (std::size_t i = 0; i < later.first.size() && first.size() < kNamed; ++i)
        first.push_back(later.first[i]);
}

BatchCounts ChangeFilesAttrs(const std::vector<String>& Folders, std::uint32_t Mask, bool Clear,
                             BatchProgress& Progress, std::size_t Writers)
{
    if (Folders.empty())
        return BatchCounts();
    SharedProgress progress(Progress);
    FolderWriters writers(Folders, [Mask, Clear](std::uint32_t word) { return WordToWrite(word, Mask, Clear); },
                          progress);
    progress.Begin(Folders.size());
    {
        const std::unique_ptr<Worker> second = Writers > 1 && Folders.size() > 1 ? writers.StartSecond() : nullptr;
        writers.Write();
    }  // the second writer's folder under way is waited for
    writers.RethrowFirstError();
    progress.End();
    return writers.Sum();
}

String BatchSummaryText(const BatchCounts& counts)
{
    String text = u"已处理 \r\r文件夹：" + IntToStr(counts.folders) + u" 个\r文件：" + IntToStr(counts.files) + u" 个文件";
    if (counts.refused.count > 0)
        text += u"\r\r" + IntToStr(counts.refused.count) + u" 个文件无法修改：" + counts.refused.NamesText(u"\r");
    if (counts.gone > 0)
        text += u"\r\r" + IntToStr(counts.gone) + u" 个文件在处理时已不存在";
    return text;
}
