#pragma once
// The operating system as the program sees it. One Win32 implementation of each service
// (platform/win32); the tests bring their own in memory.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "text/Text.h"

using WindowHandle = std::uintptr_t;

constexpr std::uint32_t INVALID_FILE_ATTRIBUTES_WORD = 0xFFFFFFFFu;
constexpr std::uint32_t FILE_ATTR_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTR_REPARSE_POINT = 0x400;
// The reparse tags of links (junctions, symbolic links) carry this bit; those of files kept
// elsewhere (cloud placeholders, deduplicated files) do not, and such files are files.
constexpr std::uint32_t REPARSE_TAG_NAME_SURROGATE = 0x20000000;

// A link (junction, symbolic link): a reparse point whose tag is a name surrogate. Other reparse
// points (cloud placeholders, deduplicated files) are the file itself.
constexpr bool IsLink(std::uint32_t attributes, std::uint32_t reparseTag)
{
    return (attributes & FILE_ATTR_REPARSE_POINT) != 0 && (reparseTag & REPARSE_TAG_NAME_SURROGATE) != 0;
}

struct DirEntry {
    String name;
    std::uint32_t attributes = 0;
    std::uint64_t created = 0;  // the creation time, a file time
    std::uint32_t reparseTag = 0;  // with the reparse-point attribute
    bool IsDirectory() const { return (attributes & FILE_ATTR_DIRECTORY) != 0; }
    // A link (junction, symbolic link) as the listing shows it; Wine shows a file link as its target.
    bool IsLink() const { return ::IsLink(attributes, reparseTag); }
    // The folder itself and its parent, which every listing names first.
    bool IsDotEntry() const { return name == u"." || name == u".."; }
};

// What tells one file or folder from another on the same machine, whatever its name.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity& other) const { return volume == other.volume && index == other.index; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// What became of one entry of a held folder that was to take a word.
enum class EntryWrite {
    Done,     // its word is now what was asked: written, or it was so already
    Gone,     // no file of that name any more: removed, renamed, or a folder now
    Link,     // a link, or a file of more than one name: nothing written
    Refused,  // the system would not open it or take the word
};

struct EntryWriteResult {
    EntryWrite outcome = EntryWrite::Done;
    String reason;  // with Refused: why, in the system's words
    bool written = false;  // with Done: a word was set (the folder's watch will report it)
};

// The word to write for an entry whose word is now the one given; that same word when nothing
// is to change.
using WordChange = std::function<std::uint32_t(std::uint32_t current)>;

// A folder held open as the entry itself, no link, checked once when it was taken. Its entries are
// listed and written through this handle: what is done to its path meanwhile (renamed away, a link
// put in its place) changes nothing. One thread at a time: the listing keeps its place in it.
class HeldFolder {
public:
    virtual ~HeldFolder() = default;
    // Every entry directly in the folder, "." and ".." too where the system names them, in
    // enumeration order; what could be listed when the listing stops early.
    virtual std::vector<DirEntry> Entries() = 0;
    // The one way a word is written: the entry of that name is opened relative to this folder, as
    // itself (a link is never followed), its word and its number of names read on that handle,
    // and the word CHANGE makes of it set through the same handle. A link (as the handle shows it)
    // and a file of more than one name are refused; a word CHANGE leaves as it is is not written.
    virtual EntryWriteResult WriteEntry(const String& name, const WordChange& change) = 0;
};

class FileSystemService {
public:
    virtual ~FileSystemService() = default;
    virtual bool DirectoryExists(const String& path) = 0;  // links followed; empty path never exists
    virtual bool FileExists(const String& path) = 0;       // links followed; folders are no files
    // FindFirstFileW/FindNextFileW over path + "\*": every entry, "." and ".." included, in
    // enumeration order; empty when the search cannot start.
    virtual std::vector<DirEntry> FindEntries(const String& path) = 0;
    virtual std::uint32_t GetAttributes(const String& path) = 0;  // INVALID_FILE_ATTRIBUTES_WORD on failure
    // The folder is there and is itself no link (its parents may be links).
    virtual bool PlainFolderExists(const String& path) = 0;
    // The folder the path names, opened once as itself and held: a folder, no link, lying in the
    // folder that the path names as its parent (which may be reached through links the user
    // made). Nothing when it is not there or is no such folder.
    virtual std::unique_ptr<HeldFolder> HoldFolder(const String& path) = 0;
    // The folder now at the path (links followed); nothing when there is none.
    virtual std::optional<FileIdentity> FolderIdentity(const String& path) = 0;
    // Reads the whole file while other writers are denied; throws EFOpenError naming the file.
    virtual Bytes ReadAllBytes(const String& path) = 0;
    // Replaces the file whole (written beside it, then moved over it); throws EFCreateError.
    virtual void WriteAllBytes(const String& path, const Bytes& data) = 0;
    // Makes the folder, its protection inherited from its parent; one already there is no error.
    // Throws EFCreateError naming it.
    virtual void CreateFolder(const String& path) = 0;
};

// Who an access entry or an owner names, as far as the question "who besides the administrators
// could change this" needs it.
enum class Trustee { Administrators, System, TrustedInstaller, Other };

struct AccessEntry {
    Trustee trustee = Trustee::Other;
    std::uint32_t rights = 0;  // the access mask as stored: specific, standard and generic bits
    bool allow = true;         // false: a deny entry
    bool inheritOnly = false;  // passed on to what the folder holds, not applying to the folder
};

// An object's owner and its access list (the DACL).
struct ObjectSecurity {
    Trustee owner = Trustee::Other;
    bool noAccessList = false;  // a NULL DACL: everyone may do everything
    std::vector<AccessEntry> entries;
};

class SecuritySource {
public:
    virtual ~SecuritySource() = default;
    // The owner and access list of a file or folder; nothing when they cannot be read.
    virtual std::optional<ObjectSecurity> Read(const String& path) = 0;
    // Where programs for every user go, which only administrators may change (%ProgramFiles%).
    virtual String ProgramFilesFolder() = 0;
    // The path the file system reaches for this one, every link on the way resolved; nothing when
    // it cannot be opened.
    virtual std::optional<String> FinalPath(const String& path) = 0;
};

enum class RegistryRoot { CurrentUser, LocalMachine };
enum class RegistryType { None, String, ExpandString, DWord, Binary, Other };

struct RegistryValue {
    RegistryType type = RegistryType::None;
    String text;   // for String / ExpandString, as stored
    Bytes raw;     // for every other type
};

class RegistryService {
public:
    virtual ~RegistryService() = default;
    using Key = std::uintptr_t;  // 0: no key
    virtual Key OpenKey(RegistryRoot root, const String& path, bool writable) = 0;
    virtual std::optional<RegistryValue> QueryValue(Key key, const String& name) = 0;
    virtual bool DeleteValue(Key key, const String& name) = 0;
    virtual void CloseKey(Key key) = 0;
};

enum class NotifyIconAction { Add, Modify };

// One notification-area icon: its window and id name it; the rest is what an add or modify shows.
struct NotifyIconData {
    WindowHandle window = 0;
    std::uint32_t id = 0;
    std::uint32_t callbackMessage = 0;
    std::uintptr_t icon = 0;
    String tip;
    // A notice in a balloon beside the icon, shown once with this request; none when empty.
    String noticeTitle;
    String notice;
};

class ShellService {
public:
    virtual ~ShellService() = default;
    virtual std::optional<String> DocumentsFolder() = 0;  // SHGetFolderPathW(CSIDL_PERSONAL)
    virtual void Execute(WindowHandle owner, const String& verb, const String& file) = 0;
    // Shell_NotifyIconW: true when the shell took the request. The icon is taken down by its
    // window's owner, which outlives the services.
    virtual bool NotifyIcon(NotifyIconAction action, const NotifyIconData& icon) = 0;
    // The Start menu's programs for every user (CSIDL_COMMON_PROGRAMS); nothing when there is none.
    virtual std::optional<String> CommonProgramsFolder() = 0;
    // A shortcut file at LINK that starts TARGET in TARGET's folder, replacing one there; throws an
    // error naming the shortcut.
    virtual void MakeShortcut(const String& link, const String& target) = 0;
};

struct LocalDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

enum class FolderChangeKind {
    Added,        // created in the folder, or moved into it from elsewhere
    Removed,      // deleted, or moved out of it
    Modified,     // its attributes changed
    RenamedFrom,  // the old name of a rename within the folder; the new name comes next
    RenamedTo,    // the new name
    Lost,         // the system dropped changes (its buffer ran over): only the folder itself can tell
    Ended,        // the system reports no more (the folder went away)
};

struct FolderChange {
    FolderChangeKind kind = FolderChangeKind::Lost;
    String name;  // the entry's name in the folder; empty for Lost and Ended
};

// What the system reports about one folder, kept by the system until it is taken.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    // Everything reported since the last call, oldest first; nothing when no report has come.
    // Never waits: the watch's thread waits for all its watches at once (WatchThread::Wait).
    virtual std::vector<FolderChange> TakeChanges() = 0;
};

enum class FolderWatchScope {
    Entries,      // names coming and going and attributes changed, of the entries directly in it
    FolderNames,  // only the names of its sub-folders coming and going
};

// What ended a wait of the watch's thread.
enum class WatchWake {
    Stop,         // the thread is to end
    Review,       // asked for from outside (the clock set, a resume, a drive, a batch of the user's)
    Reports,      // one of the folder watches has reports to take
    MonthBegins,  // the first instant of the month waited for has come
    Due,          // the deadline given has passed
    Idle,         // nothing came and nothing is due: only a thread that cannot block answers this
};

// The watch's one thread: it waits, with no timeout of its own, on the system's reports of its
// folder watches, the first instant of the next month, a stop and a review asked from another
// thread, and a deadline only when one is given.
class WatchThread {
public:
    // Stops the thread and waits for it.
    virtual ~WatchThread() = default;
    // From any thread: the thread's waits return Stop from now on. Costs no system call to ask.
    virtual void Stop() = 0;
    // From any thread: the thread's next wait returns Review.
    virtual void Review() = 0;
    // Whether Stop has been called; no system call.
    virtual bool Stopping() const = 0;
    // On the thread: returns when one of these comes. DUE is a point on the clock's steady count
    // (ClockService::Milliseconds).
    virtual WatchWake Wait(const std::vector<FolderWatch*>& watches, const LocalDate& monthBegins,
                           std::optional<std::uint64_t> due) = 0;
};

class FolderWatchService {
public:
    virtual ~FolderWatchService() = default;
    // Watches the folder as the scope says, for changes made by any process. Raises an error naming
    // the folder when it cannot be watched. The watch ends with the object.
    virtual std::unique_ptr<FolderWatch> Watch(const String& folder, FolderWatchScope scope) = 0;
    // Runs the body on a thread of its own, once; the body returns when Wait says Stop (or Idle).
    // Raises an error when no thread can be made.
    virtual std::unique_ptr<WatchThread> Start(std::function<void(WatchThread&)> body) = 0;
};

// Task Scheduler 2.0, root task folder.
class TaskSchedulerService {
public:
    virtual ~TaskSchedulerService() = default;
    // The current user as the scheduler names principals (the string form of its SID).
    virtual String UserId() = 0;
    // Creates the task from its XML definition or replaces it; throws EOleSysError naming what failed.
    virtual void RegisterTask(const String& name, const String& xml) = 0;
    // Deletes the task; a task that does not exist is no error; throws EOleSysError otherwise.
    virtual void DeleteTask(const String& name) = 0;
    // The program the task runs: nothing when there is no such task; an empty text when its action
    // cannot be read (Wine's service keeps none, and a service that does not answer tells nothing).
    virtual std::optional<String> TaskCommand(const String& name) = 0;
};

class ClockService {
public:
    virtual ~ClockService() = default;
    virtual LocalDate Today() = 0;
    // Now, in the units and from the origin of the file system's times (100 ns from 1601, UTC).
    virtual std::uint64_t FileTimeNow() = 0;
    virtual std::uint64_t Milliseconds() = 0;  // a steady count, for measuring how long something takes
};

class ProcessService {
public:
    virtual ~ProcessService() = default;
    virtual String ExePath() = 0;                     // argument 0
    // The bytes of the program that is running, from the file its image is mapped from as the
    // system names that file now (it may have been renamed since the start), read while nobody may
    // write, rename or delete it. Throws an error naming the file when it cannot be read, or when
    // the file now there is not the running program.
    virtual Bytes RunningImage() = 0;
    virtual std::vector<String> Arguments() = 0;      // 0: exe path, 1...: split by the platform's rules
    // The fixed part of a file's version record: dwFileVersionMS, dwFileVersionLS.
    virtual std::optional<std::array<std::uint32_t, 2>> FileVersion(const String& path) = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual int ShowMessageBox(WindowHandle owner, const String& text, const String& caption, std::uint32_t flags) = 0;
    // The common item dialog, folders only; nothing when cancelled, an empty path when the
    // answer is no folder of the file system.
    virtual std::optional<String> PickFolder(WindowHandle owner, const String& title) = 0;
};

// The taskbar button's side of a long piece of work.
class BusyService {
public:
    virtual ~BusyService() = default;
    // The taskbar button's progress; a total of 0 takes it away. Without a taskbar that can show
    // progress, nothing happens.
    virtual void ShowProgress(WindowHandle window, std::uint64_t done, std::uint64_t total) = 0;
};

// Work that runs off the window's thread, one step at a time.
class Worker {
public:
    // Waits for a step under way; no step starts after.
    virtual ~Worker() = default;
    // A step runs soon, once for any number of wakes that come before it starts.
    virtual void Wake() = 0;
};

class WorkerService {
public:
    virtual ~WorkerService() = default;
    // The step runs on a thread of its own each time the worker is woken. Raises an error when
    // no thread can be made.
    virtual std::unique_ptr<Worker> Start(std::function<void()> step) = 0;
};

// The set of services in force: the Win32 ones in the program, in-memory ones in native tests.
struct Services {
    FileSystemService* fs = nullptr;
    RegistryService* registry = nullptr;
    ShellService* shell = nullptr;
    ClockService* clock = nullptr;
    ProcessService* process = nullptr;
    DialogService* dialogs = nullptr;
    BusyService* busy = nullptr;
    TaskSchedulerService* tasks = nullptr;
    FolderWatchService* watches = nullptr;
    WorkerService* workers = nullptr;
    SecuritySource* security = nullptr;
};

Services& Platform();
void SetPlatform(const Services& services);
