// The shell service: the Documents folder.
#include <gtest/gtest.h>

#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Shell.h"

namespace {

// Asks the shell service for the Documents folder and checks through the file system service that
// the returned path is an existing directory.
TEST(Win32Shell, DocumentsFolderExists)
{
    Win32Shell shell;
    const auto documents = shell.DocumentsFolder();
    ASSERT_TRUE(documents.has_value());
    Win32FileSystem fs;
    EXPECT_TRUE(fs.DirectoryExists(*documents)) << ToUtf8(*documents);
}

}  // namespace
