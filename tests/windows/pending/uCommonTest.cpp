/*
 * Checks the version text of files and the caption made from it, using version words placed in the
 * test process.
 */
#include <gtest/gtest.h>

#include "common/uCommon.h"
#include "tests/native/AppFixture.h"

class VersionTest : public AppTest {};

TEST_F(VersionTest, FileVersionTextHasFourUnsignedNumbers)
{
    p.fs.MakeFile(u"C:\\x.exe");
    // Each word holds two numbers, high half first: 0x0002000A gives 2 and 10. Read as signed,
    // 0xFFFF would give -1 instead of 65535.
    p.process.versions[u"C:\\x.exe"] = {0x0002000A, 0xFFFF0004};
    EXPECT_EQ(U8(GetFileVersionText(u"C:\\x.exe")), "2.10.65535.4");
    p.fs.MakeFile(u"C:\\plain.exe");
    EXPECT_EQ(U8(GetFileVersionText(u"C:\\plain.exe")), "");
    EXPECT_EQ(U8(GetFileVersionText(u"C:\\missing.exe")), "");
}

TEST_F(VersionTest, CaptionCarriesTheShortVersion)
{
    struct Case {
        std::optional<std::array<std::uint32_t, 2>> words;
        const char* caption;
    } cases[] = {
        {std::array<std::uint32_t, 2>{0x00010000, 0}, "Quenbrook 1.0"},
        {std::array<std::uint32_t, 2>{0x0002000A, 0x00030004}, "Quenbrook 2.10"},
        {std::nullopt, "Quenbrook 1.0"},
    };
    for (const auto& c : cases) {
        Application.Reset();
        if (c.words)
            p.process.versions[p.process.exePath] = *c.words;
        else
            p.process.versions.clear();
        Start();
        EXPECT_EQ(U8(F().Caption()), c.caption);
        // "Quenbrook " is ten characters long, so substr(10) leaves the bare number, such as 2.10.
        EXPECT_EQ(U8(frmAbout->lbl_AppVer.Caption()), std::string(c.caption).substr(10));
    }
}
