#include "store/WeChatFilesRoot.h"

#include "text/ClassicTextReader.h"
#include "platform/Registry.h"
#include "platform/Services.h"

String gWeChatFilesDir;

namespace {

const String kShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The first line of WeChat's configuration file that names a folder holding "WeChat Files".
String BaseFolderFromConfigFile(const String& appData)
{
    const String configFile = appData + u"\\Tencent\\WeChat\\All Users\\config\\3ebffe94.ini";
    if (!Platform().fs->FileExists(configFile))
        return String();
    TClassicTextReader reader(configFile);
    String line;
    while (reader.ReadLine(line)) {
        // The line is tested and kept as read; trimming only decides whether it is blank.
        if (!IsBlank(line) && Platform().fs->DirectoryExists(line + u"\\WeChat Files"))
            return line;
    }
    return String();
}

}  // namespace

void FindWeChatFilesDir()
{
    FileSystemService& fs = *Platform().fs;
    TRegistry registry;
    registry.RootKey = RegistryRoot::CurrentUser;

    // 1, 2: WeChat's configuration file under the application-data folder.
    registry.OpenKeyReadOnly(kShellFolders);
    String base = BaseFolderFromConfigFile(registry.ReadString(u"AppData"));

    // 3: the folder WeChat was told to save into.
    if (base.empty() || !fs.DirectoryExists(base)) {
        registry.CloseKey();
        registry.OpenKeyReadOnly(u"Software\\Tencent\\WeChat");
        base = registry.ReadString(u"FileSavePath");
    }

    // 4: the marker for the Documents folder.
    if (SameText(base, u"MyDocument:"))
        base = Platform().shell->DocumentsFolder().value_or(String());

    // 5: the Documents folder as Explorer records it; not tested.
    if (base.empty() || !fs.DirectoryExists(base)) {
        registry.CloseKey();
        registry.OpenKeyReadOnly(kShellFolders);
        base = registry.ReadString(u"Personal");
    }

    // 6, 7
    registry.CloseKey();
    if (!base.empty())
        gWeChatFilesDir = TrimPathChars(base, u"\\") + u"\\WeChat Files";
}
