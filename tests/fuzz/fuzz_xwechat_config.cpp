// Arbitrary contents of WeChat 4's configuration file through the decoder and the start-up
// discovery: never an error, never a folder with a control character, a quote or blanks at an end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/support/memory/MemoryPlatform.h"
#include "store/XWeChatFilesRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryPlatform platform;
    const Bytes bytes(data, data + size);
    const String folder = XWeChatConfigFolder(bytes);
    for (char16_t c : folder)
        if (c < 0x20 || c == u'"')
            std::abort();
    if (!folder.empty() && (folder.front() == u' ' || folder.back() == u' ' || folder.back() == u'\\'))
        std::abort();

    platform.registry.PutString(RegistryRoot::CurrentUser,
                                u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", u"AppData",
                                u"C:\\AppData");
    platform.shell.documents = u"C:\\Documents";
    platform.fs.MakeFile(u"C:\\AppData\\Tencent\\xwechat\\config\\51a1fffea11325a1e4104c6b3de47af7.ini", 0x20, bytes);
    const String root = FindXWeChatFilesDir();
    if (root != u"C:\\Documents\\xwechat_files")
        std::abort();  // no folder of the file exists here: always the default place
    return 0;
}
