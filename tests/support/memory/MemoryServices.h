#pragma once
// The small in-memory services: shell, clock, process, dialogs, input, window messages.
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "platform/Services.h"

class MemoryRegistry;

class MemoryShell : public ShellService {
public:
    struct Execution {
        WindowHandle owner = 0;
        String verb;
        String file;
    };

    std::optional<String> documents;
    std::vector<Execution> executed;
    std::map<std::pair<WindowHandle, std::uint32_t>, NotifyIconData> icons;  // in the notification area
    std::vector<String> notices;  // every balloon shown, in order
    int failIconAdds = 0;  // adds refused before the notification area is there

    // The user's "Shell Folders" values, which the shell rewrites when it is asked for a folder.
    MemoryRegistry* shellFolders = nullptr;

    std::optional<String> DocumentsFolder() override;
    void Execute(WindowHandle owner, const String& verb, const String& file) override;
    bool NotifyIcon(NotifyIconAction action, const NotifyIconData& icon) override;

    std::optional<String> commonPrograms = String(u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
    std::map<String, String> shortcuts;     // link -> target
    std::optional<String> failShortcut;     // the text of the error a shortcut raises
    std::optional<String> CommonProgramsFolder() override { return commonPrograms; }
    void MakeShortcut(const String& link, const String& target) override;
};

// Tasks by name, each kept as the XML it was registered from.
class MemoryTaskScheduler : public TaskSchedulerService {
public:
    String userId = u"S-1-5-21-1004336348-1177238915-682003330-1001";
    std::map<String, String> tasks;
    std::optional<String> failRegister;  // the text of the error a registration raises
    std::optional<String> failDelete;

    String UserId() override { return userId; }
    void RegisterTask(const String& name, const String& xml) override;
    void DeleteTask(const String& name) override;
    std::optional<String> TaskCommand(const String& name) override;
};

// Owners and access lists by path. A path given none reads as what Windows gives a folder or file
// made there: a drive's root as Windows sets it up; below the program-files folder, only the
// administrators may change it; elsewhere (the user's profile, another drive's folders) the user
// may too.
class MemorySecurity : public SecuritySource {
public:
    String programFiles = u"C:\\Program Files";

    // The owner and access list of one path; nothing: they cannot be read.
    void Set(const String& path, std::optional<ObjectSecurity> security);

    static ObjectSecurity AdministratorsOnly();
    static ObjectSecurity UserMayChange();
    static ObjectSecurity DriveRoot();

    std::optional<ObjectSecurity> Read(const String& path) override;
    String ProgramFilesFolder() override { return programFiles; }
    // Where links lead: a path found here resolves to its value, every other to itself.
    std::map<String, String> finalPaths;
    std::set<String> unreadable;  // paths that cannot be opened for their final path
    std::optional<String> FinalPath(const String& path) override;

private:
    std::map<String, std::optional<ObjectSecurity>> objects_;  // by the path folded
};

class FixedClock : public ClockService {
public:
    LocalDate date{2024, 5, 15};
    std::uint64_t fileTime = 133'600'000'000'000'000;  // in May 2024
    std::uint64_t milliseconds = 0;
    std::uint64_t step = 0;  // how far every look at the clock moves it on
    LocalDate Today() override { return date; }
    std::uint64_t FileTimeNow() override { return fileTime; }
    std::uint64_t Milliseconds() override { return milliseconds += step; }
};

class MemoryProcess : public ProcessService {
public:
    String exePath = u"C:\\Program Files\\Quenbrook\\Quenbrook.exe";
    std::vector<String> extraArguments;
    std::map<String, std::array<std::uint32_t, 2>> versions;  // path -> MS, LS words

    // The running program's bytes; the text of an error instead, when set.
    Bytes image{'M', 'Z', 0x90, 0};
    std::optional<String> failImage;
    Bytes RunningImage() override;
    String ExePath() override { return exePath; }
    std::vector<String> Arguments() override;
    std::optional<std::array<std::uint32_t, 2>> FileVersion(const String& path) override;
};

class RecordingDialogs : public DialogService {
public:
    struct Box {
        String text;
        String caption;
        std::uint32_t flags = 0;
    };
    std::vector<Box> boxes;
    // The user's answers to the boxes that ask (IDYES, IDNO), one per box; OK when none is left.
    std::deque<int> answers;
    // Called as each box comes up: a test's look at the program while the box is on screen.
    std::function<void(const Box&)> Showing;
    std::deque<std::optional<String>> folderAnswers;  // what the user picks, one per dialog
    std::vector<String> folderTitles;

    int ShowMessageBox(WindowHandle owner, const String& text, const String& caption, std::uint32_t flags) override;
    std::optional<String> PickFolder(WindowHandle owner, const String& title) override;
};

// Folder watches and the watch's thread without a system. What a test (or the in-memory file
// system) reports about a folder goes to its open watches, and wakes the threads: a thread's body
// runs on the caller's thread, to its end, as soon as something comes for it (its start, a report,
// a review), and once more when something comes while it runs. A wait that nothing ends now
// answers Idle: the body returns from the thread's wait, and takes it for the time passed in a
// short wait of its own. The clock moves only when a test moves it.
class MemoryFolderWatches : public FolderWatchService {
public:
    struct Record {
        String folder;
        FolderWatchScope scope = FolderWatchScope::Entries;
        bool open = true;
        std::vector<FolderChange> waiting;
    };
    // What a thread waited for, each time.
    struct Waited {
        std::size_t watches = 0;
        LocalDate monthBegins;
        std::optional<std::uint64_t> due;
    };
    MemoryFolderWatches(FileSystemService& fs, ClockService& clock) : fs_(fs), clock_(clock) {}

    std::vector<std::shared_ptr<Record>> made;  // every watch made, in order, ended ones too
    std::optional<String> failWatch;            // the text of the error a new watch raises
    // Folders whose watch fails with that error (a share that keeps no reports).
    std::vector<String> unwatchable;
    bool dropping = false;                      // the system loses what it would report
    // What happens in the world while a thread waits with a deadline, the folder of its first watch.
    std::function<void(const String& folder)> Meanwhile;
    std::vector<Waited> waits;                  // every wait of every thread, in order
    std::size_t threadsStarted = 0;
    // Where set, a thread's body does not run at once when something comes for it: this is called
    // instead, and the bodies due run at RunScheduled (from a window system's loop, as the real
    // thread runs beside the window's, later than what woke it).
    std::function<void()> Schedule;
    void RunScheduled();

    // What the system reports about the folder, to each of its open watches; OFFOLDERS: the
    // changes name sub-folders (the only ones a watch of folder names hears of).
    void Report(const String& folder, const std::vector<FolderChange>& changes, bool ofFolders = false);
    // The folders watched now, in the order their watches were made; FOLDERNAMES: those watched
    // for their sub-folders' names instead.
    std::vector<String> OpenFolders(FolderWatchScope scope = FolderWatchScope::Entries) const;
    // The threads' waits come to an end as the clock says (the month's first instant, a deadline).
    void Tick();
    // Every live thread, the window's or the test's, asked for a review.
    void ReviewAll();
    std::size_t LiveThreads() const { return threads_.size(); }

    std::unique_ptr<FolderWatch> Watch(const String& folder, FolderWatchScope scope) override;
    std::unique_ptr<WatchThread> Start(std::function<void(WatchThread&)> body) override;

    // The threads' side.
    void Gone(WatchThread* thread);
    ClockService& Clock() { return clock_; }

private:
    FileSystemService& fs_;
    ClockService& clock_;
    std::vector<WatchThread*> threads_;
};

// The taskbar button's progress without a window system: what it was told.
class MemoryBusy : public BusyService {
public:
    struct Report {
        WindowHandle window = 0;
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };
    std::vector<Report> reports;

    void ShowProgress(WindowHandle window, std::uint64_t done, std::uint64_t total) override
    {
        reports.push_back({window, done, total});
    }
};

// Work off the window's thread, run on the caller's: a wake runs the step at once, to its end,
// so that a test sees what a step did as soon as it has woken the worker. A wake that comes
// during a step brings one more step after it.
class MemoryWorkers : public WorkerService {
public:
    std::size_t started = 0;  // workers made; each is numbered by the count when it was made
    // The workers whose steps are under way, by number, innermost last: a step runs inside
    // another when that one's work wakes its worker.
    std::vector<std::size_t> running;
    bool InLastMadesStep() const { return !running.empty() && running.back() == started; }
    std::unique_ptr<Worker> Start(std::function<void()> step) override;
};
