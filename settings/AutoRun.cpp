#include "settings/AutoRun.h"

#include "platform/Registry.h"
#include "platform/Services.h"
#include "settings/AutoRunExe.h"
#include "settings/AutoRunTask.h"

const String kAutoRunTaskName = u"Quenbrook AutoRun";
const String kRunKey = u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const String kRunValueName = u"Marlowen";

namespace {

const String kAutoRunPrefix = u"/autorun:";

bool NeedsQuotes(const String& argument)
{
    return argument.empty() || argument.find_first_of(u" \t\n\v\"%") != String::npos;
}

// Quotes one argument so that the system's command-line splitting gives it back unchanged:
// backslashes double only where a quote follows them. The task engine expands %name% in a task's
// arguments, so each percent sign stands between a closing and a reopening quote: whatever lies
// between two of them then begins and ends with a quote, and no variable's name does.
String QuoteArgument(const String& argument)
{
    String quoted = u"\"";
    std::size_t backslashes = 0;
    for (char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            quoted.append(backslashes * 2 + 1, u'\\');
            quoted += c;
        } else if (c == u'%') {
            quoted.append(backslashes * 2, u'\\');
            quoted += u"\"%\"";
        } else {
            quoted.append(backslashes, u'\\');
            quoted += c;
        }
        backslashes = 0;
    }
    quoted.append(backslashes * 2, u'\\');
    quoted += u'"';
    return quoted;
}

// Earlier versions kept autorun in a Run value; it never started the elevated program, and with
// User Account Control turned off it would start it a second time.
void DeleteOldRunValue()
{
    TRegistry registry(true);
    registry.RootKey = RegistryRoot::LocalMachine;
    if (registry.OpenKey(kRunKey))
        registry.DeleteValue(kRunValueName);
}

}  // namespace

String AutoRunArgument(const String& account)
{
    const String argument = u"/AutoRun:" + account;
    return NeedsQuotes(argument) ? QuoteArgument(argument) : argument;
}

void SetAutoRun(const String& account, bool enable)
{
    SetAutoRunFor(Platform().process->ExePath(), account, enable);
}

void SetAutoRunFor(const String& exe, const String& account, bool enable)
{
    DeleteOldRunValue();
    TaskSchedulerService& tasks = *Platform().tasks;
    if (!enable) {
        tasks.DeleteTask(kAutoRunTaskName);
        return;
    }
    if (ExeReplaceableByOthers(exe)) {
        // A task an earlier run wrote for this exe must not stay either.
        tasks.DeleteTask(kAutoRunTaskName);
        throw EAutoRunRefused(
            ReplaceableExeText(ExtractFileDir(exe), Platform().security->ProgramFilesFolder() + u"\\Quenbrook"));
    }
    tasks.RegisterTask(kAutoRunTaskName, AutoRunTaskXml(tasks.UserId(), exe, AutoRunArgument(account)));
}

std::optional<String> AutoRunAccount(const std::vector<String>& arguments)
{
    const String argument = arguments.size() > 1 ? arguments[1] : String();
    if (AsciiLowerCase(argument).rfind(kAutoRunPrefix, 0) != 0)
        return std::nullopt;
    return argument.substr(argument.find(u':') + 1);
}
