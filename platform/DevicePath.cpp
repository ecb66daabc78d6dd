#include "platform/DevicePath.h"

namespace {

bool StartsWithText(const String& text, const String& prefix)
{
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<String> DosPathOfDeviceName(const String& name, const std::vector<std::pair<String, String>>& devices)
{
    const String objects = u"\\??\\";
    if (StartsWithText(name, objects + u"UNC\\"))
        return u"\\\\" + name.substr(objects.size() + 4);
    if (StartsWithText(name, objects))
        return name.substr(objects.size());
    // Files on a share: the multiple UNC provider's device, then server and share.
    const String shares = u"\\Device\\Mup\\";
    if (StartsWithText(name, shares))
        return u"\\\\" + name.substr(shares.size());
    for (const auto& [drive, device] : devices)
        if (!device.empty() && StartsWithText(name, device + u"\\"))
            return drive + name.substr(device.size());
    return std::nullopt;
}
