// The harness runs this tier as the users' machines run the program: code page 936.
#include <gtest/gtest.h>

#include "tests/windows/Wine.h"

namespace {

TEST(WineEnvironment, AnsiCodePageIsChinese)
{
    if (!RunningOnWine())
        GTEST_SKIP() << "a real Windows keeps its own code page";
    EXPECT_EQ(::GetACP(), 936u) << "run the tier through scripts/test-windows.sh (LC_ALL=zh_CN.UTF-8)";
}

}  // namespace
