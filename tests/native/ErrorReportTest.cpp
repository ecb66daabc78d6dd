// The default error report: the box it shows for an error's text.
#include "tests/native/AppFixture.h"

class ErrorReportTest : public AppTest {};

TEST_F(ErrorReportTest, AFullStopIsAddedOnlyWhereTheTextEndsNoSentence)
{
    struct Case {
        const char16_t* text;
        // A full stop is added when the last character sorts after "." by its code, as "t" does,
        // and the text doesn't end in a full-width 。, ！ or ？. An empty text stays empty.
        const char16_t* shown;
    } const cases[] = {
        {u"Path is empty", u"Path is empty."},
        {u"Access is denied.", u"Access is denied."},
        {u"Failed to set data for 'Marlowen'", u"Failed to set data for 'Marlowen'"},  // "'" comes before "."
        {u"Who?", u"Who?."},                                                              // "?" comes after it
        {u"拒绝访问。", u"拒绝访问。"},
        {u"另一个程序正在使用此文件，进程无法访问。", u"另一个程序正在使用此文件，进程无法访问。"},
        {u"出错了！", u"出错了！"},
        {u"是否继续？", u"是否继续？"},
        {u"拒绝访问", u"拒绝访问."},
        {u"", u""},
    };
    Start();
    for (const Case& c : cases) {
        // Cleared for each case, so the single box counted below belongs to this text.
        Boxes().clear();
        // Guard catches what the lambda throws and reports it, so the loop goes on.
        Application.Guard([&] { throw Exception(c.text); });
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(U8(Boxes()[0].text), U8(c.shown)) << U8(c.text);
        EXPECT_EQ(Boxes()[0].flags, 0x10u);
    }
}
