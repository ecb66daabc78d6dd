// Settings files the program cannot write or would rather not read: read-only, locked, huge,
// binary noise, thousands of sections, NUL bytes. Start-up survives, the controls take what
// parses, and nothing the file held is lost when the settings are saved.
#include <string.h>

#include <algorithm>
#include <random>

#include "platform/Encoding.h"
#include "settings/AutoRun.h"
#include "tests/native/AppFixture.h"

using namespace std::string_literals;

namespace {
const String kIni = u"C:\\Program Files\\Quenbrook\\Quenbrook.ini";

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
}  // namespace

class FaultSettingsTest : public AppTest {
protected:
    void Restart()
    {
        Application.Reset();
        gMemIni.reset();
        Boxes().clear();
        p.windows.queue.clear();
    }
    Bytes Ini() { return p.fs.Content(kIni); }
};

TEST_F(FaultSettingsTest, ReadOnlyOrLockedFile)
{
    const Bytes utf8 = FromUtf8Bytes("[Main]\r\nHide=1\r\nAutoRun=1\r\n[Other]\r\nk=v\r\n");
    const Bytes ansi = TEncoding::ANSI()->GetBytes(u"[Main]\r\nHide=1\r\nAutoRun=1\r\n[Other]\r\nk=中\r\n");
    const std::string cannotCreate = U8(u"无法写入文件“" + kIni + u"”\r\n");
    const std::string cannotOpen = U8(u"无法打开文件“" + kIni + u"”\r\n");
    const std::string denied = cannotCreate + U8(kReasonAccessDenied) + ".";
    const std::string shared = U8(kReasonSharingViolation) + std::string(".");

    enum When { AtStart, AtClose };
    struct Case {
        const char* name;
        Bytes content;
        When when;
        bool readOnly;  // else locked
        std::string startBox, closeBox;  // empty: none
    } cases[] = {
        // Reading a read-only file is fine; writing it at close is not.
        {"read-only UTF-8 file from the start", utf8, AtStart, true, "", denied},
        // The conversion to UTF-8 cannot write it: start-up ends there, and so does a close.
        {"read-only ANSI file from the start", ansi, AtStart, true, denied, denied},
        {"locked file from the start", utf8, AtStart, false, cannotOpen + shared, cannotOpen + shared},
        {"read-only at close only", utf8, AtClose, true, "", denied},
        {"locked at close only", utf8, AtClose, false, "", cannotCreate + shared},
    };
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        p.registry = MemoryRegistry();
        p.tasks.tasks.clear();
        UseFileSavePath(base);
        p.fs.SetLocked(kIni, false);
        p.fs.MakeFile(kIni, 0x20, c.content);
        auto spoil = [&] {
            if (c.readOnly)
                p.fs.MakeFile(kIni, 0x21, c.content);
            else
                p.fs.SetLocked(kIni, true);
        };
        if (c.when == AtStart)
            spoil();
        Start();

        EXPECT_EQ(Boxes().empty() ? "" : LastBoxText(), c.startBox);
        const bool startedFully = c.startBox.empty();
        EXPECT_EQ(F().chk_Hide.Checked(), startedFully) << "the settings are loaded only when they can be had";
        EXPECT_EQ(F().chk_AutoRun.Checked(), startedFully);
        if (c.when == AtClose)
            spoil();

        // The user's change, then a close that cannot save it: reported once, and the end.
        F().chk_System.SetChecked(true);
        Boxes().clear();
        Application.Guard([&] { F().Close(); });
        ASSERT_EQ(Boxes().size(), 1u) << "shown once";
        EXPECT_EQ(LastBoxText(), c.closeBox);
        EXPECT_TRUE(F().Closed());
        EXPECT_TRUE(Application.Terminated()) << "the program ends as asked";
        EXPECT_EQ(Ini(), c.content) << "the file is as it was";
        EXPECT_EQ(p.tasks.tasks.count(kAutoRunTaskName), startedFully ? 1u : 0u)
            << "the autorun task is written only for a wish the settings held";
    }
}

TEST_F(FaultSettingsTest, HugeOrMalformedFiles)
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
        std::string kept;  // what SaveSettings must write back besides Main
        long sections;     // section headers written; -1 where the noise may make its own
    } cases[] = {
        // Ten megabytes in one comment line, which is read and dropped.
        {"10 MB", FromUtf8Bytes(keys + "; " + huge + "\r\n[Last]\r\nz=9\r\n"),
         "[Foreign]\r\nk=v\r\n\r\n[Last]\r\nz=9\r\n", 3},
        {"binary noise without NUL, read as ANSI", Join({noNulNoise, FromUtf8Bytes("\r\n" + keys)}),
         "[Foreign]\r\nk=v\r\n", -1},
        {"binary noise read as UTF-16", Join({utf16Noise, utf16Keys}), "[Foreign]\r\nk=v\r\n", -1},
        {"10,000 sections", FromUtf8Bytes(sections),
         "[S4999]\r\nk=4999\r\n\r\n[Main]\r\nHide=1\r\nArchive=1\r\nYearMonthOrd=4\r\n", 10001},
        // NUL is among the characters trimmed from line ends, so "Archive\0=1" sets Archive, while
        // "Hi\0de" is a key of no interest.
        {"NUL bytes around and inside lines",
         FromUtf8Bytes("\0\0[Main]\0\r\nHi\0de=0\r\nHide=1\0\0\r\nArchive\0=1\r\n\0\r\nYearMonthOrd=4\r\n"
                       "[Foreign]\r\nk=v\0\r\n"s),
         "[Foreign]\r\nk=v\r\n", 2},
    };
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        p.fs.MakeFile(kIni, 0x20, c.content);
        Start();

        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
        EXPECT_TRUE(F().chk_Hide.Checked());
        EXPECT_TRUE(F().chk_Archive.Checked());
        EXPECT_TRUE(F().rb_LastYearMonth.Checked());
        EXPECT_TRUE(F().chk_ReadOnly.Checked()) << "no key of the noise reads as ReadOnly";

        F().chk_System.SetChecked(true);
        F().SaveSettings();
        const Bytes saved = Ini();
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
