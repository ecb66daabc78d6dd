#include "tests/support/memory/MemoryServices.h"

#include <utility>

#include "common/uCommon.h"
#include "platform/ErrorTexts.h"
#include "platform/Exception.h"
#include "tests/support/memory/MemoryRegistry.h"

std::optional<String> MemoryShell::DocumentsFolder()
{
    if (documents && shellFolders)
        shellFolders->PutString(RegistryRoot::CurrentUser,
                                u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", u"Personal",
                                *documents);
    return documents;
}

void MemoryShell::Execute(WindowHandle owner, const String& verb, const String& file)
{
    executed.push_back({owner, verb, file});
}

bool MemoryShell::NotifyIcon(NotifyIconAction action, const NotifyIconData& icon)
{
    const auto key = std::make_pair(icon.window, icon.id);
    const bool present = icons.count(key) != 0;
    if (action == NotifyIconAction::Add && failIconAdds > 0) {
        --failIconAdds;
        return false;
    }
    if (present != (action == NotifyIconAction::Modify))
        return false;  // an add of an icon already there, a modify of one that is not
    icons[key] = icon;
    return true;
}

ObjectSecurity MemorySecurity::AdministratorsOnly()
{
    return ObjectSecurity{Trustee::Administrators,
                          false,
                          {{Trustee::TrustedInstaller, 0x1F01FF, true, false},
                           {Trustee::Administrators, 0x1301BF, true, false},
                           {Trustee::System, 0x1301BF, true, false},
                           {Trustee::Other, 0x1200A9, true, false},         // Users: read and run
                           {Trustee::Other, 0x10000000, true, true}}};  // CREATOR OWNER, for what is made inside
}

ObjectSecurity MemorySecurity::UserMayChange()
{
    return ObjectSecurity{Trustee::Other,
                          false,
                          {{Trustee::System, 0x1F01FF, true, false},
                           {Trustee::Administrators, 0x1F01FF, true, false},
                           {Trustee::Other, 0x1F01FF, true, false}}};
}

void MemorySecurity::Set(const String& path, std::optional<ObjectSecurity> security)
{
    objects_[AsciiLowerCase(path)] = std::move(security);
}

std::optional<ObjectSecurity> MemorySecurity::Read(const String& path)
{
    const auto found = objects_.find(AsciiLowerCase(path));
    if (found != objects_.end())
        return found->second;
    const String lower = AsciiLowerCase(path);
    const String under = AsciiLowerCase(programFiles);
    const bool protectedPlace = lower.rfind(under, 0) == 0 && (lower.size() == under.size() || lower[under.size()] == u'\\');
    return protectedPlace ? AdministratorsOnly() : UserMayChange();
}

void MemoryTaskScheduler::RegisterTask(const String& name, const String& xml)
{
    if (failRegister)
        throw EOleSysError(*failRegister);
    tasks[name] = xml;
}

void MemoryTaskScheduler::DeleteTask(const String& name)
{
    if (failDelete)
        throw EOleSysError(*failDelete);
    tasks.erase(name);
}

std::vector<String> MemoryProcess::Arguments()
{
    std::vector<String> all{exePath};
    all.insert(all.end(), extraArguments.begin(), extraArguments.end());
    return all;
}

std::optional<std::array<std::uint32_t, 2>> MemoryProcess::FileVersion(const String& path)
{
    for (const auto& [name, words] : versions)
        if (AsciiLowerCase(name) == AsciiLowerCase(path))
            return words;
    return std::nullopt;
}

int RecordingDialogs::ShowMessageBox(WindowHandle, const String& text, const String& caption, std::uint32_t flags)
{
    boxes.push_back({text, caption, flags});
    if (Showing)
        Showing(boxes.back());
    return 1;
}

std::optional<String> RecordingDialogs::PickFolder(WindowHandle, const String& title)
{
    folderTitles.push_back(title);
    if (folderAnswers.empty())
        return std::nullopt;
    auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

void MemoryWindows::PostMsg(WindowHandle window, std::uint32_t msg, std::uintptr_t w, std::intptr_t l)
{
    queue.push_back({window, msg, w, l});
}

namespace {

class MemoryFolderWatch : public FolderWatch {
public:
    MemoryFolderWatch(MemoryFolderWatches& watches, std::shared_ptr<MemoryFolderWatches::Record> record)
        : watches_(watches), record_(std::move(record))
    {
    }
    ~MemoryFolderWatch() override { record_->open = false; }
    std::vector<FolderChange> TakeChanges() override
    {
        record_->announced = false;
        return std::exchange(record_->waiting, {});
    }
    void WaitForChanges(std::uint32_t) override
    {
        if (watches_.Meanwhile && record_->waiting.empty())
            watches_.Meanwhile(record_->folder);
    }

private:
    MemoryFolderWatches& watches_;
    std::shared_ptr<MemoryFolderWatches::Record> record_;
};

}  // namespace

std::unique_ptr<FolderWatch> MemoryFolderWatches::Watch(const String& folder, WindowHandle window, std::uint32_t message)
{
    if (failWatch)
        throw EInOutError(*failWatch);
    if (!fs_.DirectoryExists(folder))
        throw EInOutError(CannotWatchFolderText(folder, u"The system cannot find the path specified"));
    auto record = std::make_shared<Record>();
    record->folder = folder;
    record->window = window;
    record->message = message;
    made.push_back(record);
    return std::make_unique<MemoryFolderWatch>(*this, record);
}

void MemoryFolderWatches::Report(const String& folder, const std::vector<FolderChange>& changes)
{
    if (dropping)
        return;
    for (const auto& record : made) {
        if (!record->open || !SameText(record->folder, folder))
            continue;
        record->waiting.insert(record->waiting.end(), changes.begin(), changes.end());
        if (!record->announced) {
            record->announced = true;
            windows_.PostMsg(record->window, record->message, 0, 0);
        }
    }
}

std::vector<String> MemoryFolderWatches::OpenFolders() const
{
    std::vector<String> folders;
    for (const auto& record : made)
        if (record->open)
            folders.push_back(record->folder);
    return folders;
}

namespace {

class MemoryWorker : public Worker {
public:
    MemoryWorker(std::function<void()> step, std::size_t number, std::vector<std::size_t>& running)
        : step_(std::move(step)), number_(number), running_(running)
    {
    }
    void Wake() override
    {
        again_ = true;
        if (stepping_)
            return;
        stepping_ = true;
        running_.push_back(number_);
        while (again_) {
            again_ = false;
            step_();
        }
        running_.pop_back();
        stepping_ = false;
    }

private:
    std::function<void()> step_;
    const std::size_t number_;
    std::vector<std::size_t>& running_;  // the service's
    bool stepping_ = false;
    bool again_ = false;
};

}  // namespace

std::unique_ptr<Worker> MemoryWorkers::Start(std::function<void()> step, std::uint32_t)
{
    ++started;
    return std::make_unique<MemoryWorker>(std::move(step), started, running);
}
