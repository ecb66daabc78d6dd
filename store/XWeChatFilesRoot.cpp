#include "store/XWeChatFilesRoot.h"

#include <algorithm>

#include "text/Encoding.h"
#include "text/Exception.h"
#include "platform/Registry.h"
#include "platform/Services.h"

String gXWeChatFilesDir;

namespace {

const String kShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The name is the MD5 of "KEY_LAST_XWEACHAT_FILE_DIR".
const String kConfigFile = u"\\Tencent\\xwechat\\config\\51a1fffea11325a1e4104c6b3de47af7.ini";
const String kStoreName = u"\\xwechat_files";

bool StartsWith(const Bytes& data, std::initializer_list<std::uint8_t> mark)
{
    return data.size() >= mark.size() && std::equal(mark.begin(), mark.end(), data.begin());
}

String WithoutTrailingBackslashes(String path)
{
    while (!path.empty() && path.back() == u'\\')
        path.pop_back();
    return path;
}

String DocumentsFolder()
{
    return WithoutTrailingBackslashes(Platform().shell->DocumentsFolder().value_or(String()));
}

// The configuration file's folder, with "MyDocument:" standing for the Documents folder.
String ConfiguredBaseFolder()
{
    TRegistry registry;
    registry.RootKey = RegistryRoot::CurrentUser;
    registry.OpenKeyReadOnly(kShellFolders);
    const String appData = registry.ReadString(u"AppData");
    registry.CloseKey();
    if (appData.empty())
        return String();
    const String configFile = WithoutTrailingBackslashes(appData) + kConfigFile;
    if (!Platform().fs->FileExists(configFile))
        return String();
    const String folder = XWeChatConfigFolder(Platform().fs->ReadAllBytes(configFile));
    return SameText(folder, u"MyDocument:") ? DocumentsFolder() : folder;
}

}  // namespace

String XWeChatConfigFolder(const Bytes& Data)
{
    String text;
    if (StartsWith(Data, {0xFF, 0xFE}))
        text = TEncoding::Unicode()->GetString(Data, 2);
    else if (StartsWith(Data, {0xEF, 0xBB, 0xBF}))
        text = TEncoding::UTF8()->GetString(Data, 3);
    else
        text = TEncoding::UTF8()->GetString(Data);

    // NULs and line breaks are all of code 32 or less.
    text = Trim(text);
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        text = Trim(text.substr(1, text.size() - 2));

    // A control character (an inner NUL above all) would make the path mean less than it says;
    // U+FFFD is what bytes that are no UTF-8 decode to.
    const bool usable = std::none_of(text.begin(), text.end(), [](char16_t c) {
        return c < 0x20 || c == u'"' || c == u'\uFFFD';
    });
    if (!usable)
        return String();
    // "E:\WeChat \" names "E:\WeChat": blanks and backslashes at the end come off together.
    for (String before; before != text;) {
        before = text;
        text = Trim(WithoutTrailingBackslashes(text));
    }
    return text;
}

String FindXWeChatFilesDir()
{
    FileSystemService& fs = *Platform().fs;
    try {
        const String base = ConfiguredBaseFolder();
        if (!base.empty() && fs.DirectoryExists(base + kStoreName))
            return base + kStoreName;
    } catch (const Exception&) {
        // An unreadable file or registry value: the default place below.
    }
    const String documents = DocumentsFolder();
    return documents.empty() ? String() : documents + kStoreName;
}
