#include "settings/AutoRun.h"

#include "common/uCommon.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "ui/fQuenbrook.h"

const String kRunKey = u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const String kRunValueName = u"Marlowen";

namespace {

const String kAutoRunPrefix = u"/autorun:";

bool NeedsQuotes(const String& argument)
{
    return argument.empty() || argument.find_first_of(u" \t\n\v\"") != String::npos;
}

// Quotes one argument so that the system's command-line splitting gives it back unchanged:
// backslashes double only where a quote follows them.
String QuoteArgument(const String& argument)
{
    String quoted = u"\"";
    std::size_t backslashes = 0;
    for (char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"')
            quoted.append(backslashes * 2 + 1, u'\\');
        else
            quoted.append(backslashes, u'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, u'\\');
    quoted += u'"';
    return quoted;
}

}  // namespace

String AutoRunCommandLine(const String& exePath, const String& account)
{
    const String argument = u"/AutoRun:" + account;
    return u"\"" + exePath + u"\" " + (NeedsQuotes(argument) ? QuoteArgument(argument) : argument);
}

void SetAutoRun(const String& account, bool enable)
{
    TRegistry registry(true);
    registry.RootKey = RegistryRoot::LocalMachine;
    if (enable) {
        registry.CreateKey(kRunKey);
        registry.OpenKey(kRunKey, false);
        registry.WriteString(kRunValueName, AutoRunCommandLine(Platform().process->ExePath(), account));
        registry.CloseKey();
    } else {
        registry.OpenKey(kRunKey, false);
        registry.DeleteValue(kRunValueName);
    }
}

void HandleAutoRunArgument()
{
    const auto arguments = Platform().process->Arguments();
    const String argument = arguments.size() > 1 ? arguments[1] : String();
    if (AsciiLowerCase(argument).rfind(kAutoRunPrefix, 0) != 0)
        return;
    const String account = argument.substr(argument.find(u':') + 1);

    TfrmQuenbrook& form = *frmQuenbrook;
    const auto& items = form.cbb_WxIDList.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!SameText(items[i], account))
            continue;
        form.cbb_WxIDList.SetItemIndex(static_cast<int>(i));
        form.chk_AutoRun.SetChecked(true);
        form.btn_MonitorNewFiles.Click();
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
