// Waiting for folders not there yet: each is waited for on the reports of the nearest folder on
// its way that is there, and each report moves the wait down; only where nothing on the way can
// report does the waiter have to look.
#include <gtest/gtest.h>

#include "attrs/FolderWait.h"
#include "tests/native/Joined.h"
#include "tests/support/memory/MemoryPlatform.h"

namespace {

class FolderWaitTest : public ::testing::Test {
protected:
    MemoryPlatform p;
    const String weChatFiles = u"D:\\Data\\WeChat Files\\wxid_a\\FileStorage\\File";
    const String xwechat = u"D:\\Docs\\xwechat_files\\wxid_a\\msg\\file";
    std::string Watched() const { return Joined(p.watches.OpenFolders(FolderWatchScope::FolderNames)); }
};

}  // namespace

TEST_F(FolderWaitTest, EachFolderIsWaitedForOnTheNearestFolderThereAndEachReportMovesItDown)
{
    p.fs.MakeDir(u"D:\\Data\\WeChat Files\\wxid_other");
    p.fs.MakeDir(u"D:\\Docs");
    FolderWait wait({weChatFiles, xwechat});
    EXPECT_EQ(Watched(), "D:\\Data\\WeChat Files | D:\\Docs");
    EXPECT_EQ(wait.Watches().size(), 2u);
    EXPECT_FALSE(wait.NeedsLooks());
    EXPECT_FALSE(wait.TakeReported()) << "nothing came";

    p.fs.MakeDir(u"D:\\Docs\\xwechat_files\\wxid_a");
    EXPECT_TRUE(wait.TakeReported());
    EXPECT_EQ(Watched(), "D:\\Data\\WeChat Files | D:\\Docs\\xwechat_files\\wxid_a");

    p.fs.MakeDir(u"D:\\Data\\WeChat Files\\wxid_b");
    EXPECT_TRUE(wait.TakeReported()) << "another folder came: the waiter looks, and the wait stays";
    EXPECT_EQ(Watched(), "D:\\Data\\WeChat Files | D:\\Docs\\xwechat_files\\wxid_a");

    p.fs.MakeDir(xwechat);
    EXPECT_TRUE(wait.TakeReported());
    EXPECT_EQ(Watched(), "D:\\Data\\WeChat Files | " + ToUtf8(xwechat)) << "the folder itself, there now";
    EXPECT_FALSE(wait.TakeReported());
}

// A drive not there, a share whose folders keep no reports: that folder needs looks, the others
// still wait on their reports, and a look that finds more moves the wait down.
TEST_F(FolderWaitTest, AFolderWithNothingOnItsWayThatReportsNeedsLooks)
{
    struct Case {
        const char* name;
        bool driveThere;
        bool unwatchable;  // the nearest folder there refuses a watch
    } const cases[] = {
        {"the drive is not there", false, false},
        {"the share keeps no reports", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform q;
        const String late = u"Z:\\wx\\WeChat Files\\wxid_a\\FileStorage\\File";
        q.fs.MakeDir(u"D:\\Docs");
        if (c.driveThere)
            q.fs.MakeDir(u"Z:\\wx");
        if (c.unwatchable)
            q.watches.unwatchable = {u"Z:\\wx"};
        FolderWait wait({late, xwechat});
        EXPECT_TRUE(wait.NeedsLooks());
        EXPECT_EQ(Joined(q.watches.OpenFolders(FolderWatchScope::FolderNames)), "D:\\Docs");

        q.watches.unwatchable.clear();
        q.fs.MakeDir(u"Z:\\wx\\WeChat Files");
        EXPECT_FALSE(wait.TakeReported()) << "nothing could report it";
        wait.Rewatch();
        EXPECT_FALSE(wait.NeedsLooks());
        EXPECT_EQ(Joined(q.watches.OpenFolders(FolderWatchScope::FolderNames)), "Z:\\wx\\WeChat Files | D:\\Docs");
    }
}
