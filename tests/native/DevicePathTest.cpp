// The running image's name as Windows and Wine give it, turned into the path programs open.
#include "platform/DevicePath.h"

#include <gtest/gtest.h>

TEST(DosPathOfDeviceName, WindowsDevicesWinesObjectNamesAndShares)
{
    // The device of C: is a prefix of the device of D:, so a match that ignored the next backslash
    // would turn the second case into C:1\Tools\Quenbrook.exe. The empty device of Z: is a prefix
    // of every name, yet must match none: the HarddiskVolume9 case expects no path.
    const std::vector<std::pair<String, String>> devices{
        {u"C:", u"\\Device\\HarddiskVolume3"}, {u"D:", u"\\Device\\HarddiskVolume31"}, {u"Z:", u""}};
    struct Case {
        const char16_t* name;
        // Empty where the name must give no path at all, as opposed to an empty string.
        std::optional<const char16_t*> path;
    } const cases[] = {
        {u"\\Device\\HarddiskVolume3\\Users\\li\\Downloads\\Quenbrook.exe", u"C:\\Users\\li\\Downloads\\Quenbrook.exe"},
        {u"\\Device\\HarddiskVolume31\\Tools\\Quenbrook.exe", u"D:\\Tools\\Quenbrook.exe"},  // not volume 3's
        {u"\\device\\harddiskvolume3\\q.exe", u"C:\\q.exe"},
        {u"\\??\\C:\\users\\li\\Desktop\\Quenbrook.exe", u"C:\\users\\li\\Desktop\\Quenbrook.exe"},
        {u"\\??\\UNC\\server\\share\\Quenbrook.exe", u"\\\\server\\share\\Quenbrook.exe"},
        {u"\\Device\\Mup\\server\\share\\Quenbrook.exe", u"\\\\server\\share\\Quenbrook.exe"},
        {u"\\Device\\HarddiskVolume9\\q.exe", std::nullopt},
        {u"\\Device\\HarddiskVolume3", std::nullopt},  // the volume itself, no file on it
    };
    for (const Case& c : cases) {
        const std::optional<String> path = DosPathOfDeviceName(c.name, devices);
        // Ends the test on a mismatch, so c.path surely holds a value when it is dereferenced
        // below.
        ASSERT_EQ(path.has_value(), c.path.has_value()) << ToUtf8(c.name);
        if (path) {
            EXPECT_EQ(ToUtf8(*path), ToUtf8(*c.path));
        }
    }
}
