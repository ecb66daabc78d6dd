// The batch over a list of folders, without a window: which entries it works on, what it counts,
// and what a watcher of its progress is told (the index is the entry's place in the list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attrs/ChangeFilesAttrs.h"
#include "tests/support/memory/MemoryPlatform.h"

namespace {

const String kParent = u"D:\\Data\\WeChat Files\\wxid_a\\FileStorage\\File";

// Every report as one line, in the order the batch made them.
class RecordedProgress : public BatchProgress {
public:
    std::vector<std::string> reports;
    void Begin(std::size_t folders) override { reports.push_back("begin " + std::to_string(folders)); }
    void Folder(std::size_t index, std::size_t files) override
    {
        reports.push_back("folder " + std::to_string(index) + " of " + std::to_string(files));
    }
    void File() override { reports.push_back("file"); }
    void End() override { reports.push_back("end"); }
};

using Reports = std::vector<std::string>;

}  // namespace

TEST(ChangeFilesAttrs, EntriesAreTrimmedAndThoseNamingNoFolderPassedOver)
{
    MemoryPlatform p;
    const String may = kParent + u"\\2024-05";
    const String june = kParent + u"\\2024-06";
    p.fs.MakeFile(may + u"\\a.txt", 0x21);
    p.fs.MakeFile(may + u"\\b.txt", 0x20);
    p.fs.MakeFile(june + u"\\c.txt", 0x21);
    p.fs.MakeFile(kParent + u"\\loose.txt", 0x21);
    struct Case {
        const char* what;
        std::vector<String> folders;
        int counted;
        Reports reports;
    } cases[] = {
        {"nothing to do", {}, 0, {}},
        {"spaces and trailing backslashes around a folder", {u"  " + may + u"\\\\ "}, 1,
         {"begin 1", "folder 0 of 2", "file", "file", "end"}},
        {"a missing folder keeps its place", {kParent + u"\\2024-04", june}, 1,
         {"begin 2", "folder 1 of 1", "file", "end"}},
        {"an empty entry and a lone backslash name nothing", {u"", u"\\", june}, 1,
         {"begin 3", "folder 2 of 1", "file", "end"}},
        {"a file is no folder", {may + u"\\a.txt", june}, 1, {"begin 2", "folder 1 of 1", "file", "end"}},
        {"the parent itself, its months untouched", {kParent + u"\\"}, 1, {"begin 1", "folder 0 of 1", "file", "end"}},
        {"a folder named twice is done twice", {june, june}, 2,
         {"begin 2", "folder 0 of 1", "file", "folder 1 of 1", "file", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const String& file : {may + u"\\a.txt", june + u"\\c.txt", kParent + u"\\loose.txt"})
            p.fs.SetRawAttributes(file, 0x21);
        RecordedProgress progress;
        const BatchCounts counts = ChangeFilesAttrs(c.folders, 0x1, true, progress);
        EXPECT_EQ(counts.folders, c.counted);
        EXPECT_EQ(progress.reports, c.reports);
        int files = 0;
        for (const std::string& report : c.reports)
            files += report == "file" ? 1 : 0;
        EXPECT_EQ(counts.files, files);
    }
}
