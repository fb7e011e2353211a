/*
 * Checks how the record lists of a device and a server are merged against the last list both
 * agreed on, and how KidBase keeps that agreement on disk. The merge tests are a table of base,
 * local and remote lists with the outcome expected for each lineage. The base tests save, load and
 * mark bases as deleted, where the order counts because marking builds on what was saved before.
 * Deleted records are remembered as digests, so lookups and expected values go through
 * RecordDigest.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "account/KidBase.h"
#include "account/KidMerge.h"
#include "account/FileManager.h"
#include "account/NameFold.h"
#include "platform/headless/HeadlessPlatform.h"

using Records = std::vector<std::string>;
using Lineage = KidMerge::Lineage;

// The three-way merge of a kid's records, case by case.
TEST(KidMerge, EachSideKeepsItsChangesAndTakesTheOthers) {
    // A record in the base but missing on one side was deleted there, and one missing from the
    // base was added. An edit is both at once: the old text is deleted and a new one added, so "a"
    // edited to "a2" here outlives the deletion of "a" there.
    struct Case {
        const char* name;
        Records base, local, remote;
        Lineage lineage;
        Records tombstones;
        Records merged;
        // Kept through a merge with a server that had lost them; deleted on the server's line.
        Records keptFromBefore = {};
        Records remoteDeleted = {};
    };
    // New records of the server come first, then those of the device, then the shared ones: base
    // a, local n a and remote r a give r n a. Equal drawings are counted, not collapsed: of two
    // "a", deleting one leaves one. With Descends the server's deletions are followed; with
    // Unknown a record it lacks is kept, so b stays in "no deletion on its word"; with Older the
    // device's list stands as it is.
    const Case cases[] = {
        {"nothing changed", {"a", "b"}, {"a", "b"}, {"a", "b"}, Lineage::Descends, {}, {"a", "b"}},
        {"added here", {"a"}, {"n", "a"}, {"a"}, Lineage::Descends, {}, {"n", "a"}},
        {"added there", {"a"}, {"a"}, {"r", "a"}, Lineage::Descends, {}, {"r", "a"}},
        {"added on both", {"a"}, {"n", "a"}, {"r", "a"}, Lineage::Descends, {}, {"r", "n", "a"}},
        {"deleted here", {"a", "b"}, {"b"}, {"a", "b"}, Lineage::Descends, {}, {"b"}},
        {"deleted there", {"a", "b"}, {"a", "b"}, {"b"}, Lineage::Descends, {}, {"b"}},
        {"deleted on both", {"a", "b"}, {"b"}, {"b"}, Lineage::Descends, {}, {"b"}},
        {"edited here, deleted there", {"a"}, {"a2"}, {}, Lineage::Descends, {}, {"a2"}},
        {"edited on both: both versions", {"a", "b"}, {"a1", "b"}, {"a2", "b"}, Lineage::Descends, {}, {"a2", "a1", "b"}},
        {"the same edit on both", {"a"}, {"a1"}, {"a1"}, Lineage::Descends, {}, {"a1"}},
        {"two equal drawings, one deleted here", {"a", "a"}, {"a"}, {"a", "a"}, Lineage::Descends, {}, {"a"}},
        {"no base: the union", {}, {"n", "a"}, {"a", "r"}, Lineage::Descends, {}, {"r", "n", "a"}},
        {"older server: the device's list stands", {"a", "b", "c"}, {"c", "b"}, {"a"}, Lineage::Older, {}, {"c", "b"}},
        {"unknown server: no deletion on its word", {"a", "b"}, {"n", "a", "b"}, {"a", "x"}, Lineage::Unknown, {},
         {"x", "n", "a", "b"}},
        {"unknown server: a deletion here stays", {"a", "b"}, {"b"}, {"a", "b"}, Lineage::Unknown, {}, {"b"}},
        {"unknown server: a tombstone is not taken back", {"b"}, {"b"}, {"d", "b"}, Lineage::Unknown, {"d"}, {"b"}},
        {"kept through a restore, deleted there since", {"a"}, {"k", "a"}, {"a"}, Lineage::Descends, {}, {"a"}, {"k"}, {"k"}},
        {"kept through a restore, not deleted there: it stays", {"a"}, {"k", "a"}, {"a"}, Lineage::Descends, {}, {"k", "a"},
         {"k"}, {}},
        {"a new add of a drawing deleted there stays", {"a"}, {"k", "a"}, {"a"}, Lineage::Descends, {}, {"k", "a"}, {}, {"k"}},
        {"unknown server: kept through a restore, deleted there", {"a"}, {"k", "a"}, {"a"}, Lineage::Unknown, {}, {"a"},
         {"k"}, {"k"}},
        {"kept through a restore, then deleted here", {"a"}, {"a"}, {"k", "a"}, Lineage::Descends, {}, {"a"}, {"k"}, {}},
        {"unknown server: kept through a restore, then deleted here", {"a"}, {"a"}, {"k", "a"}, Lineage::Unknown, {}, {"a"},
         {"k"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KidBase base;
        for (const auto& record : c.tombstones) base.AddTombstone(record);
        // A record kept through a restore is missing from the base and looks like a new one. This
        // list tells the two apart: k is dropped when it is both listed here and deleted on the
        // server's line, while the same k without this entry is a fresh add and stays.
        for (const auto& record : c.keptFromBefore) base.lstKeptFromBefore.push_back(KidBase::RecordDigest(record));
        std::unordered_set<std::string> remoteDeleted;
        for (const auto& record : c.remoteDeleted) remoteDeleted.insert(KidBase::RecordDigest(record));
        // The base object supplies the tombstones and the kept records; the agreed list itself is
        // passed separately as the first argument.
        EXPECT_EQ(KidMerge::Merge(c.base, c.local, c.remote, c.lineage, &base, remoteDeleted), c.merged);
    }
}

TEST(KidMerge, TombstonesAreBoundedAndDigestsStable) {
    KidBase base;
    // Goes ten past the limit, so the oldest entries have to make room: "0|0" is forgotten, while
    // the last one added, numbered kMaxTombstones + 9, is still known.
    for (std::size_t i = 0; i < KidBase::kMaxTombstones + 10; ++i) base.AddTombstone("0|" + std::to_string(i));
    EXPECT_EQ(base.lstTombstones.size(), KidBase::kMaxTombstones);
    EXPECT_FALSE(base.IsTombstone("0|0"));
    EXPECT_TRUE(base.IsTombstone("0|" + std::to_string(KidBase::kMaxTombstones + 9)));
    EXPECT_EQ(KidBase::RecordDigest("0|1|1|1,0,0"), KidBase::RecordDigest("0|1|1|1,0,0"));
    // The two records differ in their last digit alone, which is enough to need another digest.
    EXPECT_NE(KidBase::RecordDigest("0|1|1|1,0,0"), KidBase::RecordDigest("0|1|1|1,0,1"));
    // Ids that could leave the data folder name no file.
    for (const char* id : {"", "../x", "a/b", "a b", "..", "x\n"}) EXPECT_FALSE(KidBase::PathOf(id)) << id;
}

// A deleted kid's base is kept, marked, with what the kid had: a server copy
// that lists the kid again can then be told to be older than the deletion.
TEST(KidMerge, AKidsDeletionIsKeptInItsBaseFile) {
    HeadlessPlatform platform;
    KidBase agreed;
    agreed.revision = "r1";
    agreed.lstHistory = {"r0"};
    agreed.LibertyList = {"0|a"};
    agreed.AddTombstone("0|b");
    agreed.lstAlsoAfter = {"q1"};
    ASSERT_TRUE(KidBase::Save("kid1", agreed));
    // A base that is not a deletion keeps the form it had.
    EXPECT_EQ(FileManager::DeserializeDataFromString<KidBase>(FileManager::SerializeDataToString(agreed).value())->kidDeleted, false);
    // The mark is written only when it is set, so a base that is no deletion does not mention it.
    EXPECT_EQ(FileManager::SerializeDataToString(agreed)->find("KidDeleted"), std::string::npos);

    // WithKidDeletion gets just an id and a revision and takes the rest from the base stored under
    // that id. The save above therefore has to come first, or list, history and tombstones would
    // be missing from the result.
    ASSERT_TRUE(KidBase::Save("kid1", KidBase::WithKidDeletion("kid1", "r2")));
    const auto kept = KidBase::Load("kid1");
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->kidDeleted);
    EXPECT_EQ(kept->revision, "r2");
    // The revision that was current moves to the front of the history: r1 gives way to r2 and goes
    // before r0.
    EXPECT_EQ(kept->lstHistory, (Records{"r1", "r0"}));
    EXPECT_EQ(kept->LibertyList, (Records{"0|a"}));
    EXPECT_TRUE(kept->IsTombstone("0|b"));
    // This list is not carried over into the deletion, unlike the history, the records and the
    // tombstones.
    EXPECT_TRUE(kept->lstAlsoAfter.empty());
    // A kid never agreed on leaves a mark all the same.
    ASSERT_TRUE(KidBase::Save("kid2", KidBase::WithKidDeletion("kid2", "")));
    ASSERT_TRUE(KidBase::Load("kid2"));
    EXPECT_TRUE(KidBase::Load("kid2")->kidDeleted);
    // With no earlier base and no revision given, the mark stands alone.
    EXPECT_TRUE(KidBase::Load("kid2")->revision.empty());
}

// The base of a deleted kid keeps its folded name, so that what was deleted from
// it is found by that name; a base kept before it did still reads, and only
// deleted kids count.
TEST(KidMerge, WhatWasDeletedFromTheDeletedKidsOfANameIsFoundByIt) {
    HeadlessPlatform platform;
    struct Case {
        const char* id;
        const char* name;
        bool deleted;
        const char* tombstone;
    };
    const Case cases[] = {
        {"named1", "Léa", true, "0|from-lea"},
        {"named2", "LÉA", true, "0|from-lea-again"},
        {"named3", "Other", true, "0|from-other"},
        {"named4", "Léa", false, "0|still-a-kid"},
        {"named5", "", true, "0|kept-before-names"},
    };
    for (const Case& test : cases) {
        // Nothing was saved under these ids before, so a deletion made here starts out empty, and
        // the tombstone added next is all it holds.
        KidBase base = test.deleted ? KidBase::WithKidDeletion(test.id, "r1") : KidBase();
        base.AddTombstone(test.tombstone);
        // Tests the first character, so an empty name leaves the key empty, as in a base kept
        // before names were.
        base.nameKey = *test.name ? NameFold::Key(test.name) : "";
        ASSERT_TRUE(KidBase::Save(test.id, base));
    }
    EXPECT_EQ(KidBase::Load("named1")->nameKey, NameFold::Key("léa"));
    // An empty key is not written out at all, so such a base keeps its earlier form when saved
    // again.
    EXPECT_EQ(FileManager::SerializeDataToString(*KidBase::Load("named5"))->find("NameKey"), std::string::npos);
    // The name is folded before the lookup: "léa" finds both "Léa" and "LÉA". The base named4 has
    // the same name but is no deletion, and named5 has no name to match, so neither adds its
    // tombstone.
    auto found = KidBase::DeletedFromKidsNamed("léa");
    // Both lists are sorted because the order in which the bases are found is not part of what is
    // checked.
    std::sort(found.begin(), found.end());
    Records expected{KidBase::RecordDigest("0|from-lea"), KidBase::RecordDigest("0|from-lea-again")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(KidBase::DeletedFromKidsNamed("Other"), Records{KidBase::RecordDigest("0|from-other")});
    EXPECT_TRUE(KidBase::DeletedFromKidsNamed("Nobody").empty());
}
