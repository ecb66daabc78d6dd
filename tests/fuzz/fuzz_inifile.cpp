// Arbitrary settings files through the settings store as start-up opens it: read once (converted
// to UTF-8 where nothing is lost), written back, read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "text/IniFiles.h"
#include "text/TextFile.h"
#include "tests/support/memory/MemoryPlatform.h"
#include "settings/Settings.h"
#include "settings/uCODE_Convert.h"

namespace {

const char16_t* const kKeys[] = {u"Ver", u"curWxID", u"YearMonthOrd", u"ReadOnly", u"Archive",
                                 u"Hide", u"System", u"AutoRun", u"", u"a"};

// Everything a reader could see of the store.
String Snapshot(const TMemIniFile& ini, const String& otherSection)
{
    String seen;
    for (const String& section : {String(u"Main"), otherSection}) {
        for (const char16_t* key : kKeys) {
            seen += ini.ReadString(section, key, u"\x1") + u'\x2';
            seen += IntToStr(ini.ReadInteger(section, key, -7)) + u'\x2';
            seen += ini.ReadBool(section, key, true) ? u"t" : u"f";
        }
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryPlatform platform;
    platform.process.exePath = u"C:\\Quenbrook\\Quenbrook.exe";
    const String file = u"C:\\Quenbrook\\Quenbrook.ini";
    platform.fs.MakeFile(file, 0x20, Bytes(data, data + size));

    OpenSettingsStore();
    (void)ReadSettingsChoices();
    TMemIniFile& ini = *gMemIni;
    // A file whose bytes are no whole text (damaged UTF-16, say) is read as its encoding gives it:
    // what UTF-8 cannot hold of that (a lone surrogate) is not written back as it was read. Its
    // own round trip starts from the first write.
    const Bytes bytes(data, data + size);
    const bool whole = IsWholeText(bytes, EncodingFromCode(DetectTextEncoding(bytes)));
    // A section name taken from the input, so foreign sections get read too.
    const String other = TEncoding::UTF8()->GetString(Bytes(data, data + (size < 8 ? size : 8)));
    const String before = Snapshot(ini, other);

    ini.UpdateFile();
    const Bytes firstWrite = platform.fs.Content(file);
    const TMemIniFile reread(file, TEncoding::UTF8());
    if (whole && Snapshot(reread, other) != before)
        std::abort();
    // What was written once is written again byte for byte.
    TMemIniFile rewritten(file, TEncoding::UTF8());
    rewritten.UpdateFile();
    if (platform.fs.Content(file) != firstWrite)
        std::abort();

    // The file the program writes reads back to itself and writes the same bytes again.
    TMemIniFile again(file, TEncoding::UTF8());
    again.WriteString(u"Main", u"Ver", u"1.0");
    again.WriteInteger(u"Main", u"YearMonthOrd", 4);
    again.WriteBool(u"Main", u"ReadOnly", false);
    again.UpdateFile();
    const TMemIniFile last(file, TEncoding::UTF8());
    if (last.ReadString(u"Main", u"Ver", u"") != u"1.0" || last.ReadInteger(u"Main", u"YearMonthOrd", 0) != 4 ||
        last.ReadBool(u"Main", u"ReadOnly", true))
        std::abort();
    return 0;
}
