// Which files of a watched folder have arrived, from the changes the system reports: each row is
// one run of reports, in one or two takes, and what the bookkeeping names and keeps.
#include <gtest/gtest.h>

#include "attrs/Arrivals.h"
#include "tests/native/Joined.h"

namespace {

using K = FolderChangeKind;

// named is compared with the names joined by a blank; arrived and notArrived are checked against
// the state left after both takes.
struct Row {
    const char* what;
    std::vector<FolderChange> first;
    // Left empty when the row has one take only.
    std::vector<FolderChange> second;  // a later take
    const char* named;                 // by the last take that named anything
    std::vector<String> arrived;
    std::vector<String> notArrived;
};

}  // namespace

TEST(Arrivals, WhatEachRunOfReportsNamesAndKeeps)
{
    // Only a file seen as added, or renamed from one that was, counts as arrived. A rename carries
    // that over to the new name, even into the next take, but another report in between ends the
    // wait: after c.tmp, the addition of d.jpg makes the later c.pdf an unknown file.
    const Row rows[] = {
        {"created", {{K::Added, u"a.jpg"}, {K::Modified, u"a.jpg"}}, {}, "a.jpg", {u"a.jpg"}, {}},
        {"a file there before: changed, renamed, removed",
         {{K::Modified, u"old.jpg"}, {K::RenamedFrom, u"old.jpg"}, {K::RenamedTo, u"old2.jpg"}},
         {},
         "",
         {},
         {u"old.jpg", u"old2.jpg"}},
        {"temporary name renamed to the final one",
         {{K::Added, u"a.tmp"}, {K::Modified, u"a.tmp"}, {K::RenamedFrom, u"a.tmp"}, {K::RenamedTo, u"a.docx"}},
         {},
         "a.docx",
         {u"a.docx"},
         {u"a.tmp"}},
        {"a rename split between two takes",
         {{K::Added, u"b.tmp"}, {K::RenamedFrom, u"b.tmp"}},
         {{K::RenamedTo, u"b.pdf"}},
         "b.pdf",
         {u"b.pdf"},
         {u"b.tmp"}},
        {"an old name that gets no new one went away",
         {{K::Added, u"c.tmp"}, {K::RenamedFrom, u"c.tmp"}, {K::Added, u"d.jpg"}},
         {{K::RenamedTo, u"c.pdf"}},
         "d.jpg",
         {u"d.jpg"},
         {u"c.tmp", u"c.pdf"}},
        {"created and removed in one take: nothing to look at",
         {{K::Added, u"e.jpg"}, {K::Removed, u"e.jpg"}},
         {},
         "",
         {},
         {u"e.jpg"}},
        {"a later change of an arrived file: named again",
         {{K::Added, u"f.jpg"}},
         {{K::Modified, u"F.JPG"}},
         "F.JPG",
         {u"f.jpg"},
         {}},
        {"each name once, in the order first named",
         {{K::Added, u"g"}, {K::Added, u"h"}, {K::Modified, u"g"}, {K::Modified, u"H"}},
         {},
         "g h",
         {u"g", u"h"},
         {}},
        {"lost and ended name nothing", {{K::Lost, u""}, {K::Ended, u""}}, {}, "", {}, {}},
        {"a name with a path is no entry of the folder", {{K::Added, u"sub\\i.jpg"}}, {}, "", {}, {u"sub\\i.jpg"}},
        {"removed, then made again under the old name of a file there before",
         {{K::Removed, u"j.jpg"}, {K::Added, u"j.jpg"}},
         {},
         "j.jpg",
         {u"j.jpg"},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Fresh for each row, but shared by its two takes, so that a rename begun in the first can
        // be completed in the second.
        Arrivals arrivals;
        std::vector<String> named = arrivals.Apply(row.first);
        if (!row.second.empty()) {
            std::vector<String> later = arrivals.Apply(row.second);
            // A second take that names nothing must not wipe out the first one's names: in the
            // c.tmp row the late c.pdf yields nothing and d.jpg stays. If both are empty the
            // result is empty either way.
            if (!later.empty() || named.empty())
                named = later;
        }
        EXPECT_EQ(Joined(named, " "), row.named);
        // Names match without regard to case: after the report for F.JPG, f.jpg is still the
        // arrived file.
        for (const String& name : row.arrived)
            EXPECT_TRUE(arrivals.Has(name)) << ToUtf8(name);
        for (const String& name : row.notArrived)
            EXPECT_FALSE(arrivals.Has(name)) << ToUtf8(name);
    }
}

TEST(Arrivals, AFileFoundNewByTheFolderIsNamedByItsLaterChanges)
{
    Arrivals arrivals;
    // A change alone does not make a file an arrival.
    EXPECT_TRUE(arrivals.Apply({{K::Modified, u"k.jpg"}}).empty());
    // Marks the file without any Added report, so the very same change that was ignored above now
    // names it.
    arrivals.Arrive(u"k.jpg");
    EXPECT_EQ(Joined(arrivals.Apply({{K::Modified, u"k.jpg"}})), "k.jpg");
}
