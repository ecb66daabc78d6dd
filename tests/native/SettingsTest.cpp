// The settings file: what its keys give, its conversion to UTF-8, what a save writes and keeps,
// files that cannot be read or written, and what a run saves of the choices the user changed.
#include <string.h>

#include <functional>
#include <random>

#include "common/uCommon.h"
#include "text/Encoding.h"
#include "text/Exception.h"
#include "settings/AutoRun.h"
#include "settings/AutoRunTask.h"
#include "settings/Settings.h"
#include "tests/native/MemoryStore.h"

using namespace std::string_literals;

namespace {

const String kIni = u"C:\\Program Files\\Quenbrook\\Quenbrook.ini";
const std::string kMark = "\xEF\xBB\xBF";

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
Bytes Noise(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}
bool Contains(const Bytes& haystack, const std::string& needle)
{
    return memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
}

// A save of choices the user changed, every one of them.
void SaveAsChosen(const SettingsChoices& shown)
{
    UsersChoices changes;
    for (const SettingsKey key :
         {kAccountKey, kMonthModeKey, kReadOnlyKey, kArchiveKey, kHideKey, kSystemKey, kAutoRunKey})
        changes.Changed(key, shown);
    SaveSettingsChoices(changes, shown.curWxID);
}

std::string Described(const SettingsChoices& c)
{
    return "curWxID=" + U8(c.curWxID) + " YearMonthOrd=" + std::to_string(c.YearMonthOrd) +
           " ReadOnly=" + std::to_string(c.ReadOnly) + " Archive=" + std::to_string(c.Archive) +
           " Hide=" + std::to_string(c.Hide) + " System=" + std::to_string(c.System) +
           " AutoRun=" + std::to_string(c.AutoRun);
}

}  // namespace

class SettingsTest : public MemoryStoreTest {
protected:
    SettingsTest()
    {
        gIniFileName.clear();
        gMemIni.reset();
        gAppVer = u"1.0";
        p.fs.MakeFile(p.process.exePath);
    }
    ~SettingsTest() override
    {
        gMemIni.reset();
        gAppVer.clear();
    }
    void WriteIni(const Bytes& bytes, std::uint32_t attributes = 0x20) { p.fs.MakeFile(kIni, attributes, bytes); }
    std::string IniText() const { return BytesText(p.fs.Content(kIni)); }
    // What the store gives after a fresh start-up's steps 5 to 7.
    SettingsChoices Opened()
    {
        gMemIni.reset();
        OpenSettingsStore();
        return ReadSettingsChoices();
    }
};

TEST_F(SettingsTest, TheChoicesTheKeysGive)
{
    struct Case {
        std::string file;
        std::string choices;
    } const cases[] = {
        {"", "curWxID= YearMonthOrd=0 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\ncurWxID=WXID_abc\r\nYearMonthOrd=4\r\nHide=1\r\nSystem=1\r\nAutoRun=1\r\n",
         "curWxID=WXID_abc YearMonthOrd=4 ReadOnly=1 Archive=0 Hide=1 System=1 AutoRun=1"},
        {"[Main]\r\nYearMonthOrd=0x3\r\n", "curWxID= YearMonthOrd=3 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nYearMonthOrd=7\r\n", "curWxID= YearMonthOrd=7 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nYearMonthOrd=-1\r\n", "curWxID= YearMonthOrd=-1 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nYearMonthOrd=abc\r\n", "curWxID= YearMonthOrd=0 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[MAIN]\r\nReadOnly=0\r\n", "curWxID= YearMonthOrd=0 ReadOnly=0 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nArchive=2\r\n", "curWxID= YearMonthOrd=0 ReadOnly=1 Archive=1 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nArchive=-1\r\n", "curWxID= YearMonthOrd=0 ReadOnly=1 Archive=1 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nArchive=yes\r\n", "curWxID= YearMonthOrd=0 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nReadOnly=$0\r\n", "curWxID= YearMonthOrd=0 ReadOnly=0 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nReadOnly=x0\r\n", "curWxID= YearMonthOrd=0 ReadOnly=0 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nReadOnly=\r\n", "curWxID= YearMonthOrd=0 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=0"},
        {"[Main]\r\nreadonly=0\r\n", "curWxID= YearMonthOrd=0 ReadOnly=0 Archive=0 Hide=0 System=0 AutoRun=0"},
        {kMark + "[Main]\r\ncurWxID=zhangsan_Ä1\r\n",
         "curWxID=zhangsan_Ä1 YearMonthOrd=0 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        p.fs.Remove(kIni);
        if (!c.file.empty())
            WriteIni(Utf8Bytes(c.file));
        EXPECT_EQ(Described(Opened()), c.choices);
        EXPECT_EQ(U8(gIniFileName), U8(kIni));
        EXPECT_EQ(p.fs.FileExists(kIni), !c.file.empty()) << "nothing is written at start-up";
    }
}

// Start-up converts a file in another encoding to UTF-8 only when the conversion keeps all it
// holds; a file that is no text of any of them is read as best it can be and left on disk as it is.
TEST_F(SettingsTest, StartUpConvertsOnlyWhatItCanConvertWhole)
{
    const String text = u"[Main]\r\ncurWxID=wxid_abc\r\n; 中文注释\r\nYearMonthOrd=4\r\n";
    const String emoji = u"[Main]\r\ncurWxID=wxid_abc\r\n; 备注 😀\r\nYearMonthOrd=4\r\n";
    const auto marked = [](Bytes mark, const Bytes& data) { return Join({mark, data}); };
    const Bytes utf16 = TEncoding::Unicode()->GetBytes(text);
    // A high surrogate with no low one after it, in the comment.
    const Bytes loneSurrogate = TEncoding::Unicode()->GetBytes(text + u"\r\n; " + String(1, char16_t(0xD83D)) + u"x\r\n");
    const Bytes ansi = TEncoding::ANSI()->GetBytes(text);
    Bytes binary = Join({Utf8Bytes("[Main]\r\ncurWxID=wxid_abc\r\nYearMonthOrd=4\r\n"), Noise(4096, 38)});
    for (auto& b : binary)
        b = b == 0 ? 1 : b;  // no zero byte: it is taken for ANSI
    binary.push_back(0x81);  // and it is no UTF-8 whatever the noise
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<std::string> after;  // none: left byte for byte
    } const cases[] = {
        {"UTF-8 without mark", TEncoding::UTF8()->GetBytes(text), std::nullopt},
        {"UTF-8 without mark, a four-byte character", TEncoding::UTF8()->GetBytes(emoji), std::nullopt},
        {"UTF-8 with mark, a four-byte character", marked({0xEF, 0xBB, 0xBF}, TEncoding::UTF8()->GetBytes(emoji)),
         std::nullopt},
        {"code page 936", ansi, kMark + U8(text)},
        {"UTF-16 LE", marked({0xFF, 0xFE}, utf16), kMark + U8(text)},
        {"UTF-16 BE", marked({0xFE, 0xFF}, TEncoding::BigEndianUnicode()->GetBytes(text)), kMark + U8(text)},
        {"UTF-16 LE without mark", utf16, kMark + U8(text)},
        {"UTF-16 LE, a four-byte character", marked({0xFF, 0xFE}, TEncoding::Unicode()->GetBytes(emoji)),
         kMark + U8(emoji)},
        {"lone line breaks", TEncoding::ANSI()->GetBytes(u"[Main]\rcurWxID=wxid_abc\n;中\nYearMonthOrd=4\r\n"),
         kMark + "[Main]\r\ncurWxID=wxid_abc\r\n;中\r\nYearMonthOrd=4\r\n"},
        {"UTF-16 LE with a lone surrogate", marked({0xFF, 0xFE}, loneSurrogate), std::nullopt},
        {"UTF-16 LE with a lone surrogate, no mark", loneSurrogate, std::nullopt},
        {"UTF-16 LE cut in the middle of a unit", marked({0xFF, 0xFE}, Join({utf16, {0x41}})), std::nullopt},
        {"code page 936 cut after a lead byte", Join({ansi, {0xD6}}), std::nullopt},
        {"binary after the keys", binary, std::nullopt},
        // An odd length, so that it is taken for ANSI, not UTF-16.
        {"a zero byte in ANSI text", Join({ansi, {0x00}}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.bytes);
        const SettingsChoices read = Opened();
        if (c.after)
            EXPECT_EQ(IniText(), *c.after);
        else
            EXPECT_TRUE(p.fs.Content(kIni) == c.bytes) << IniText();
        EXPECT_EQ(U8(read.curWxID), "wxid_abc");
        EXPECT_EQ(read.YearMonthOrd, 4);
        // A change of the user's writes the program's own format, with what could be read.
        SettingsChoices shown = read;
        shown.Hide = true;
        SaveAsChosen(shown);
        EXPECT_EQ(IniText().substr(0, 3), kMark);
        EXPECT_EQ(Described(Opened()), "curWxID=wxid_abc YearMonthOrd=4 ReadOnly=1 Archive=0 Hide=1 System=0 AutoRun=0");
    }
}

TEST_F(SettingsTest, WhatASaveWrites)
{
    SettingsChoices shown;
    shown.curWxID = u"wxid_first";
    shown.YearMonthOrd = 4;
    shown.Hide = true;
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::string after;
    } const cases[] = {
        {"no file", std::nullopt,
         kMark + "[Main]\r\nVer=1.0\r\ncurWxID=wxid_first\r\nYearMonthOrd=4\r\nReadOnly=1\r\nArchive=0\r\nHide=1\r\n"
                 "System=0\r\nAutoRun=0\r\n\r\n"},
        {"hand-edited: foreign keys kept, comments lost",
         "; my notes\r\n\r\n[Other]\r\nb=2\r\na=1\r\n\r\n[Main]\r\n; old\r\nExtra=keep\r\nReadOnly=0\r\n\r\n[Last]\r\nz=9\r\n",
         kMark + "[Other]\r\nb=2\r\na=1\r\n\r\n[Main]\r\nExtra=keep\r\nReadOnly=1\r\nVer=1.0\r\ncurWxID=wxid_first\r\n"
                 "YearMonthOrd=4\r\nArchive=0\r\nHide=1\r\nSystem=0\r\nAutoRun=0\r\n\r\n[Last]\r\nz=9\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(kIni);
        if (c.before)
            WriteIni(Utf8Bytes(*c.before));
        Opened();
        SaveAsChosen(shown);
        EXPECT_EQ(IniText(), c.after);
    }
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenIsLeftAsItWas)
{
    const std::string content = "[Main]\r\nReadOnly=1\r\n";
    const std::string cannotWrite = U8(u"无法写入文件“" + kIni + u"”\r\n");
    enum Spoil { ReadOnly, FolderInItsPlace, Locked };
    struct Case {
        const char* name;
        Spoil spoil;
        std::string error;
    } const cases[] = {
        {"read-only file", ReadOnly, cannotWrite + U8(kReasonAccessDenied)},
        {"a folder named like the file", FolderInItsPlace, cannotWrite + U8(kReasonAccessDenied)},
        {"locked file", Locked, cannotWrite + U8(kReasonSharingViolation)},
    };
    SettingsChoices shown;
    shown.ReadOnly = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(kIni);
        WriteIni(Utf8Bytes(content));
        Opened();
        switch (c.spoil) {
        case ReadOnly: WriteIni(Utf8Bytes(content), 0x21); break;
        case FolderInItsPlace:
            p.fs.Remove(kIni);
            p.fs.MakeDir(kIni);
            break;
        case Locked: p.fs.SetLocked(kIni, true); break;
        }
        try {
            SaveAsChosen(shown);
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(U8(error.Message()), c.error);
        }
        EXPECT_FALSE(gMemIni->ReadBool(u"Main", u"ReadOnly", true)) << "the store keeps the new value";
        p.fs.SetLocked(kIni, false);
        if (c.spoil == FolderInItsPlace)
            EXPECT_TRUE(p.fs.DirectoryExists(kIni)) << "the folder is as it was";
        else
            EXPECT_EQ(IniText(), content) << "the old file is intact";
    }
}

TEST_F(SettingsTest, AFileThatCannotBeReadAtStartUpIsOpenedAgainByTheSave)
{
    const std::string cannotOpen = U8(u"无法打开文件“" + kIni + u"”\r\n");
    const Bytes utf8 = Utf8Bytes("[Main]\r\nHide=1\r\n[Other]\r\nk=v\r\n");
    struct Case {
        const char* name;
        Bytes content;
        bool readOnly;  // else locked
        std::string error;
    } const cases[] = {
        {"locked", utf8, false, cannotOpen + U8(kReasonSharingViolation)},
        // The conversion to UTF-8 cannot write it.
        {"read-only in the ANSI code page", TEncoding::ANSI()->GetBytes(u"[Main]\r\nHide=1\r\n[Other]\r\nk=中\r\n"), true,
         U8(u"无法写入文件“" + kIni + u"”\r\n" + kReasonAccessDenied)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gMemIni.reset();
        p.fs.SetLocked(kIni, false);
        WriteIni(c.content, c.readOnly ? 0x21 : 0x20);
        p.fs.SetLocked(kIni, !c.readOnly);
        try {
            OpenSettingsStore();
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(U8(error.Message()), c.error);
        }
        EXPECT_EQ(gMemIni, nullptr);
        EXPECT_TRUE(p.fs.Content(kIni) == c.content);
    }
    // Once it can be had, the save opens it: nothing the file held is lost.
    p.fs.SetLocked(kIni, false);
    WriteIni(utf8);
    SettingsChoices shown;
    shown.System = true;
    SaveAsChosen(shown);
    EXPECT_NE(IniText().find("[Other]\r\nk=v\r\n"), std::string::npos) << IniText();
    EXPECT_NE(IniText().find("System=1"), std::string::npos);
}

// Start-up survives, the choices take what parses, and a save loses nothing the file held.
TEST_F(SettingsTest, HugeOrMalformedFiles)
{
    const std::string keys = "[Main]\r\nHide=1\r\nArchive=1\r\nYearMonthOrd=4\r\n[Foreign]\r\nk=v\r\n";
    const std::string sections = [] {
        std::string text;
        for (int i = 0; i < 10000; ++i) {
            if (i == 5000)
                text += "[Main]\r\nHide=1\r\nArchive=1\r\nYearMonthOrd=4\r\n";
            text += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
        }
        return text;
    }();
    const std::string huge(10 << 20, 'x');
    Bytes noNulNoise = Noise(1 << 16, 20240515);
    for (auto& b : noNulNoise)
        b = b == 0 ? 1 : b;
    // Noise read as UTF-16 LE: the first zero byte follows a byte below 80, the length is even,
    // and the bytes are no UTF-8.
    Bytes utf16Noise = Noise(1 << 16, 7);
    utf16Noise[0] = 'A';
    utf16Noise[1] = 0;
    utf16Noise[2] = 0xFF;
    const Bytes utf16Keys = TEncoding::Unicode()->GetBytes(FromUtf8("\r\n" + keys));

    struct Case {
        const char* name;
        Bytes content;
        std::string kept;  // what the save must write back besides Main
        long sections;     // section headers written; -1 where the noise may make its own
    } const cases[] = {
        // Ten megabytes in one comment line, which is read and dropped.
        {"10 MB", Utf8Bytes(keys + "; " + huge + "\r\n[Last]\r\nz=9\r\n"), "[Foreign]\r\nk=v\r\n\r\n[Last]\r\nz=9\r\n", 3},
        {"binary noise without NUL, read as ANSI", Join({noNulNoise, Utf8Bytes("\r\n" + keys)}), "[Foreign]\r\nk=v\r\n", -1},
        {"binary noise read as UTF-16", Join({utf16Noise, utf16Keys}), "[Foreign]\r\nk=v\r\n", -1},
        {"10,000 sections", Utf8Bytes(sections),
         "[S4999]\r\nk=4999\r\n\r\n[Main]\r\nHide=1\r\nArchive=1\r\nYearMonthOrd=4\r\n", 10001},
        // NUL is among the characters trimmed from line ends, so "Archive\0=1" sets Archive, while
        // "Hi\0de" is a key of no interest.
        {"NUL bytes around and inside lines",
         Utf8Bytes("\0\0[Main]\0\r\nHi\0de=0\r\nHide=1\0\0\r\nArchive\0=1\r\n\0\r\nYearMonthOrd=4\r\n[Foreign]\r\nk=v\0\r\n"s),
         "[Foreign]\r\nk=v\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.content);
        SettingsChoices read = Opened();
        EXPECT_EQ(Described(read), "curWxID= YearMonthOrd=4 ReadOnly=1 Archive=1 Hide=1 System=0 AutoRun=0")
            << "no key of the noise reads as one of the program's";

        read.System = true;
        SaveAsChosen(read);
        const Bytes saved = p.fs.Content(kIni);
        EXPECT_TRUE(Contains(saved, c.kept)) << c.kept;
        EXPECT_TRUE(Contains(saved, "System=1\r\n"));
        if (c.sections >= 0) {
            long headers = 0;
            for (std::size_t i = 3; i < saved.size(); ++i)
                headers += saved[i] == '[' && (i == 3 || saved[i - 1] == '\n');
            EXPECT_EQ(headers, c.sections);
        }
    }
}

// What a run saves: only what the user changed, as the user left it; what the program set by itself
// (the logon start's account and 开机自启动, the watch's 本月 and 只读, a start-up cut short) never
// reaches the file, and only a change of the account or of 开机自启动 re-applies the logon task.
TEST_F(SettingsTest, ARunSavesWhatTheUserChangedAndNothingElse)
{
    // Hand-edited (a comment, no mark), so that any rewrite shows.
    const std::string before =
        "; mine\r\n[Main]\r\ncurWxID=wxid_alpha1\r\nYearMonthOrd=2\r\nArchive=1\r\nAutoRun=1\r\n[Other]\r\nk=v\r\n";
    const std::string asLoaded = "curWxID=wxid_alpha1 YearMonthOrd=2 ReadOnly=1 Archive=1 Hide=0 System=0 AutoRun=1";

    // One step of a run: the user's change of a choice, or the program's (key 0) to what the window shows.
    struct Step {
        unsigned key;
        std::function<void(SettingsChoices&)> change;
    };
    const auto watch = [](SettingsChoices& c) {  // 本月 and 只读 alone
        c.YearMonthOrd = 0;
        c.ReadOnly = true;
        c.Archive = c.Hide = c.System = false;
    };
    const auto logon = [](SettingsChoices& c) {  // the logon start's account, found, and its box
        c.curWxID = u"wxid_alpha1";
        c.AutoRun = true;
    };
    const auto noStore = [](SettingsChoices& c) { c.curWxID.clear(); };
    struct Case {
        const char* name;
        bool storeOpened;  // else the start-up stopped before the settings
        std::vector<Step> steps;
        std::string saved;  // empty: the file byte for byte as it was
    } const cases[] = {
        {"a logon run the user never touched", true, {{0, logon}, {0, watch}}, ""},
        {"a logon run whose store was not there", true, {{0, noStore}}, ""},
        {"a start-up cut short, nothing changed", false, {{0, noStore}}, ""},
        {"隐藏 ticked while watching", true,
         {{0, logon}, {0, watch}, {kHideKey, [](SettingsChoices& c) { c.Hide = true; }}},
         "curWxID=wxid_alpha1 YearMonthOrd=2 ReadOnly=1 Archive=1 Hide=1 System=0 AutoRun=1"},
        {"隐藏 ticked, then the watch cleared it", true,
         {{kHideKey, [](SettingsChoices& c) { c.Hide = true; }}, {0, watch}},
         "curWxID=wxid_alpha1 YearMonthOrd=2 ReadOnly=1 Archive=1 Hide=1 System=0 AutoRun=1"},
        {"所有年月 picked and 存档 unticked after the watch began", true,
         {{0, watch},
          {kMonthModeKey, [](SettingsChoices& c) { c.YearMonthOrd = 3; }},
          {kArchiveKey, [](SettingsChoices& c) { c.Archive = false; }}},
         "curWxID=wxid_alpha1 YearMonthOrd=3 ReadOnly=1 Archive=0 Hide=0 System=0 AutoRun=1"},
        {"本月 clicked by the user while watching", true,
         {{0, watch}, {kMonthModeKey, [](SettingsChoices& c) { c.YearMonthOrd = 0; }}},
         "curWxID=wxid_alpha1 YearMonthOrd=0 ReadOnly=1 Archive=1 Hide=0 System=0 AutoRun=1"},
        {"开机自启动 unticked", true, {{0, logon}, {kAutoRunKey, [](SettingsChoices& c) { c.AutoRun = false; }}},
         "curWxID=wxid_alpha1 YearMonthOrd=2 ReadOnly=1 Archive=1 Hide=0 System=0 AutoRun=0"},
        {"another account picked while the store was missing at start", true,
         {{0, noStore}, {kAccountKey, [](SettingsChoices& c) { c.curWxID = u"wxid_beta2"; }}},
         "curWxID=wxid_beta2 YearMonthOrd=2 ReadOnly=1 Archive=1 Hide=0 System=0 AutoRun=1"},
        {"隐藏 ticked after a start-up cut short", false,
         {{0, noStore}, {kHideKey, [](SettingsChoices& c) { c.Hide = true; }}},
         "curWxID=wxid_alpha1 YearMonthOrd=2 ReadOnly=1 Archive=1 Hide=1 System=0 AutoRun=1"},
        // Changed and changed back: the file is written, with what it held.
        {"隐藏 ticked and unticked", true,
         {{kHideKey, [](SettingsChoices& c) { c.Hide = true; }}, {kHideKey, [](SettingsChoices& c) { c.Hide = false; }}},
         asLoaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMemIni.reset();
        WriteIni(Utf8Bytes(before));
        SettingsChoices shown;
        if (c.storeOpened) {
            OpenSettingsStore();
            shown = ReadSettingsChoices();
        }
        UsersChoices changes;
        for (const Step& step : c.steps) {
            step.change(shown);
            if (step.key)
                changes.Changed(static_cast<SettingsKey>(step.key), shown);
        }
        // The session's end and the close that may follow save the same.
        SaveSettingsChoices(changes, shown.curWxID);
        SaveSettingsChoices(changes, shown.curWxID);
        if (c.saved.empty()) {
            EXPECT_EQ(IniText(), before);
        } else {
            EXPECT_EQ(Described(Opened()), c.saved);
            EXPECT_NE(IniText().find("[Other]\r\nk=v\r\n"), std::string::npos) << IniText();
        }
    }
}

// The account the window shows is written whenever a save writes, though the user never picked it,
// where neither the user nor the file names one: the next start shows it again, whatever order the
// stores then list their accounts in.
TEST_F(SettingsTest, ASaveKeepsTheAccountShownWhereTheFileNamesNone)
{
    struct Case {
        const char* name;
        std::optional<std::string> before;  // none: no file, a first run
        String shown;                       // the account the window shows
        std::string curWxID;                // what the file then says
    } const cases[] = {
        {"a first run", std::nullopt, u"wxid_first", "wxid_first"},
        {"a file with an empty account", "[Main]\r\ncurWxID=\r\nYearMonthOrd=2\r\n", u"wxid_first", "wxid_first"},
        {"a file without the key", "[Main]\r\nYearMonthOrd=2\r\n", u"wxid_first", "wxid_first"},
        // Its store may only be missing this run (a drive not there yet).
        {"a file naming an account no store lists now", "[Main]\r\ncurWxID=wxid_gone\r\n", u"wxid_first", "wxid_gone"},
        {"a first run that finds no account", std::nullopt, u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMemIni.reset();
        p.fs.Remove(kIni);
        if (c.before)
            WriteIni(Utf8Bytes(*c.before));
        OpenSettingsStore();
        SettingsChoices shown = ReadSettingsChoices();
        shown.curWxID = c.shown;

        // Nothing changed: nothing is written, not even the account.
        SaveSettingsChoices(UsersChoices{}, shown.curWxID);
        EXPECT_EQ(p.fs.FileExists(kIni), c.before.has_value());

        // One change of the user's, 隐藏 ticked; the close, or the session's end, saves.
        shown.Hide = true;
        UsersChoices changes;
        changes.Changed(kHideKey, shown);
        SaveSettingsChoices(changes, shown.curWxID);
        const SettingsChoices saved = Opened();
        EXPECT_EQ(U8(saved.curWxID), c.curWxID) << IniText();
        EXPECT_TRUE(saved.Hide);
    }
}
