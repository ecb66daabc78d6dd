#include "common/AppVersion.h"

#include "text/PerlRegEx.h"
#include "platform/Services.h"

const String AppName = u"Quenbrook";
String gAppVer;

String GetFileVersionText(const String& FileName)
{
    if (!Platform().fs->FileExists(FileName))
        return String();
    const auto words = Platform().process->FileVersion(FileName);
    if (!words)
        return String();
    const std::uint32_t ms = (*words)[0];
    const std::uint32_t ls = (*words)[1];
    return UIntToStr(ms >> 16) + u"." + UIntToStr(ms & 0xFFFF) + u"." + UIntToStr(ls >> 16) + u"." +
           UIntToStr(ls & 0xFFFF);
}

String GetAppShortVersion()
{
    String result = u"1.0";
    TPerlRegEx regex;
    regex.RegEx = u"^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$";
    regex.CaseLess = true;
    regex.Subject = GetFileVersionText(Platform().process->ExePath());
    if (regex.Match())
        result = regex.Group(1) + u"." + regex.Group(2);
    return result;
}
