#include "common/uCommon.h"

#include <algorithm>

#include "platform/Forms.h"
#include "platform/PerlRegEx.h"
#include "platform/Services.h"

const String AppName = u"Quenbrook";
String gAppVer;

String TrimPathChars(const String& Path, const String& Chars)
{
    auto inSet = [&](char16_t c) { return Chars.find(c) != String::npos; };
    std::size_t first = 0;
    std::size_t last = Path.size();
    while (first < last && Path[first] != u'\\' && inSet(Path[first]))
        ++first;
    while (last > first && inSet(Path[last - 1]))
        --last;
    return Path.substr(first, last - first);
}

int CompareText(const String& a, const String& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = AsciiUpper(a[i]);
        const char16_t y = AsciiUpper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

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

void DragWindow(WindowHandle handle)
{
    // The control under the pointer took the capture when the button went down.
    Platform().windows->ReleaseCapture();
    Platform().windows->SendMsg(handle, WM_NCLBUTTONDOWN_, HTCAPTION_, 0);
}

void LinkHoverOn(TControl& label)
{
    Screen.SetCursor(crHandPoint);
    TFontStyles style;
    style.Italic = true;
    style.Underline = true;
    label.SetFontStyle(style);
}

void LinkHoverOff(TControl& label)
{
    Screen.SetCursor(crDefault);
    label.SetFontStyle(TFontStyles{});
}
