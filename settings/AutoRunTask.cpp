#include "settings/AutoRunTask.h"

String XmlEscape(const String& text)
{
    String escaped;
    escaped.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'&': escaped += u"&amp;"; break;
        case u'<': escaped += u"&lt;"; break;
        case u'>': escaped += u"&gt;"; break;
        case u'"': escaped += u"&quot;"; break;
        case u'\'': escaped += u"&apos;"; break;
        case u'\t': escaped += u"&#9;"; break;
        case u'\n': escaped += u"&#10;"; break;
        case u'\r': escaped += u"&#13;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

String AutoRunTaskXml(const String& userId, const String& exePath, const String& arguments)
{
    const String user = XmlEscape(userId);
    // Handed over as a BSTR: UTF-16, as the declaration says.
    return u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
           u"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
           u"  <Triggers>\r\n"
           u"    <LogonTrigger>\r\n"
           u"      <Enabled>true</Enabled>\r\n"
           u"      <UserId>" + user + u"</UserId>\r\n"
           u"    </LogonTrigger>\r\n"
           u"  </Triggers>\r\n"
           u"  <Principals>\r\n"
           u"    <Principal id=\"Author\">\r\n"
           u"      <UserId>" + user + u"</UserId>\r\n"
           u"      <LogonType>InteractiveToken</LogonType>\r\n"
           u"      <RunLevel>HighestAvailable</RunLevel>\r\n"
           u"    </Principal>\r\n"
           u"  </Principals>\r\n"
           u"  <Settings>\r\n"
           u"    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\r\n"
           u"    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\r\n"
           u"    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\r\n"
           u"    <Enabled>true</Enabled>\r\n"
           u"    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\r\n"
           u"  </Settings>\r\n"
           u"  <Actions Context=\"Author\">\r\n"
           u"    <Exec>\r\n"
           u"      <Command>" + XmlEscape(exePath) + u"</Command>\r\n"
           u"      <Arguments>" + XmlEscape(arguments) + u"</Arguments>\r\n"
           u"    </Exec>\r\n"
           u"  </Actions>\r\n"
           u"</Task>\r\n";
}
