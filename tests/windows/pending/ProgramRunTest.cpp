// The program's run after the entry has set up the platform: an error while the windows are made
// is shown and ends the run, and the forms end before the platform they use.
#include "platform/ErrorTexts.h"
#include "platform/Exception.h"
#include "tests/native/AppFixture.h"
#include "ui/Program.h"

namespace {

// The in-memory windows, except that one form's windows cannot be made.
class FailingBackend : public WindowBackend {
public:
    FailingBackend(WindowBackend& inner, String failFor) : inner_(inner), failFor_(std::move(failFor)) {}
    void CreateWindows(TForm& form) override
    {
        if (form.Name() == failFor_)
            throw Exception(WindowNotMadeText(u"内存资源不足，无法处理此命令。"));
        inner_.CreateWindows(form);
    }
    void RunLoop() override { inner_.RunLoop(); }
    void ProcessMessages() override { inner_.ProcessMessages(); }

private:
    WindowBackend& inner_;
    String failFor_;
};

}  // namespace

class ProgramRunTest : public AppTest {};

TEST_F(ProgramRunTest, WindowsThatCannotBeMadeAreReportedAndEveryFormEnds)
{
    struct Case {
        const char16_t* failFor;  // nullptr: every window is made
        int exitCode;
        const char* box;          // nullptr: none
    } const cases[] = {
        {nullptr, 0, nullptr},
        {u"frmQuenbrook", 1, "无法创建程序的窗口\r\n内存资源不足，无法处理此命令。"},
        {u"frmAbout", 1, "无法创建程序的窗口\r\n内存资源不足，无法处理此命令。"},
    };
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failFor ? U8(c.failFor) : "no failure");
        Boxes().clear();
        FailingBackend backend(p.backend, c.failFor ? c.failFor : u"");
        Application.SetBackend(&backend);

        EXPECT_EQ(RunProgram(u"Quenbrook"), c.exitCode);

        Application.SetBackend(&p.backend);
        if (c.box) {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(U8(Boxes()[0].text), c.box);
            EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
            EXPECT_EQ(Boxes()[0].flags, 0x10u);
        } else {
            EXPECT_TRUE(Boxes().empty()) << LastBoxText();
        }
        // Nothing of the forms outlives the run: the platform may go next.
        EXPECT_EQ(Application.MainForm(), nullptr);
        EXPECT_EQ(frmQuenbrook, nullptr);
        EXPECT_EQ(frmAbout, nullptr);
    }
}
