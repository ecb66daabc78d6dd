// The program's icon as the system draws it: the window's caption, the taskbar and the
// notification area each ask for their own size of MAINICON, and each must get a picture of
// that size (the larger images are stored compressed, which only a capable loader reads).
#include <gtest/gtest.h>

#include <windows.h>

#include "text/Text.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Process.h"

TEST(ProgramIcon, EverySizeOfTheIconGroupLoads)
{
    const String exe = ExtractFileDir(Win32Process().ExePath()) + u"\\Quenbrook.exe";
    const HMODULE program = ::LoadLibraryExW(W(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << "Quenbrook.exe is built beside the tests";
    for (const int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        const auto icon = static_cast<HICON>(::LoadImageW(program, L"MAINICON", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP colour{};
        ASSERT_TRUE(info.hbmColor != nullptr) << "a colour picture, not a mask alone";
        ASSERT_NE(::GetObjectW(info.hbmColor, sizeof colour, &colour), 0);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
    ::FreeLibrary(program);
}
