// The batch as the window starts it: the attribute boxes read when a button is pressed, the
// guard, the summary box, and the error of an account that is not there.
#include "tests/windows/MemoryProgramFixture.h"

class BatchWindowTest : public MemoryProgramTest {
protected:
    const String file = FileDir(u"wxid_a") + u"\\2024-05\\a.txt";
    void StartWithOneFile(std::uint32_t word)
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", {u"2024-05"});
        p.fs.MakeFile(file, word);
        Start();
        Show();
    }
    void CheckOnly(std::initializer_list<int> boxes)
    {
        for (const int box : {chk_ReadOnly, chk_Archive, chk_Hide, chk_System})
            SetCheck(box, std::find(boxes.begin(), boxes.end(), box) != boxes.end());
    }
};

TEST_F(BatchWindowTest, EachBoxIsItsBitAndEachButtonSetsOrClearsIt)
{
    StartWithOneFile(0x20);
    struct Case {
        std::initializer_list<int> boxes;
        int button;
        std::uint32_t before, after;
    } const cases[] = {
        {{chk_ReadOnly}, btn_AddAttributes, 0x20, 0x21},
        {{chk_ReadOnly}, btn_DelAttributes, 0x21, 0x20},
        {{chk_Archive}, btn_AddAttributes, 0x0, 0x20},
        {{chk_Archive}, btn_DelAttributes, 0x21, 0x1},
        {{chk_Hide}, btn_AddAttributes, 0x20, 0x22},
        {{chk_Hide}, btn_DelAttributes, 0x23, 0x21},
        {{chk_System}, btn_AddAttributes, 0x20, 0x24},
        {{chk_System}, btn_DelAttributes, 0x25, 0x21},
        {{chk_ReadOnly, chk_Archive, chk_Hide, chk_System}, btn_AddAttributes, 0x0, 0x27},
        {{chk_ReadOnly, chk_Hide}, btn_DelAttributes, 0x27, 0x24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(Text(c.button)) + " " + std::to_string(c.before));
        CheckOnly(c.boxes);
        p.fs.SetRawAttributes(file, c.before);
        Boxes().clear();
        Click(c.button);
        EXPECT_EQ(p.fs.RawAttributes(file), c.after);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(LastBoxText(), Summary(1, 1));
        EXPECT_EQ(U8(Boxes()[0].caption), "处理完毕");
        EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_ICONINFORMATION));
    }
}

TEST_F(BatchWindowTest, WithoutAnAttributeTheGuardRefusesEveryTime)
{
    StartWithOneFile(0x21);
    CheckOnly({});
    for (const int button : {btn_DelAttributes, btn_AddAttributes, btn_DelAttributes}) {
        Boxes().clear();
        Click(button);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(LastBoxText(), "必须勾选待修改的文件属性");
        EXPECT_EQ(U8(Boxes()[0].caption), "未指定文件属性");
        EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_ICONERROR));
    }
    EXPECT_TRUE(p.fs.writes.empty());
}

// With no account in the box, the month folders are looked for where a "WeChat Files" account of
// no name would keep them; the listing's error is the batch's only box.
TEST_F(BatchWindowTest, AllMonthsWithoutAnAccountTouchesNothing)
{
    UseFileSavePath(base);
    p.fs.MakeDir(root);
    p.fs.MakeFile(root + u"\\2024-05\\a.txt", 0x21);
    Start();
    ASSERT_TRUE(Items().empty());
    Click(rb_AllYearMonths);
    Click(btn_DelAttributes);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), U8(u"找不到指定的路径\r\n[" + root + u"\\\\FileStorage\\File]."));
    EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
    EXPECT_TRUE(p.fs.writes.empty());
}
